#pragma once

// The part of a split expense booked to one category.

#include <QString>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>

namespace workspace {

struct CategorySplit
{
    QString category;
    double amount = 0;

    // {"category": text, "amount": number}, keys in this order.
    nlohmann::ordered_json toJson() const;
    // None unless "category" is a text and "amount" a number; other keys are ignored.
    static std::optional<CategorySplit> fromJson(const nlohmann::json &object);

    QString toString() const;
    bool operator==(const CategorySplit &other) const;
    std::size_t hash() const;
};

} // namespace workspace
