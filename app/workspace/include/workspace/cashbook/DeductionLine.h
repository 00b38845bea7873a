#pragma once

// A labelled amount taken off a receipt ("Deposit", "Trade-in").

#include <QString>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>

namespace workspace {

struct DeductionLine
{
    QString label;
    double amount = 0;

    // {"label": text, "amount": number}, keys in this order.
    nlohmann::ordered_json toJson() const;
    // None unless "label" is a text and "amount" a number; other keys are ignored.
    static std::optional<DeductionLine> fromJson(const nlohmann::json &object);

    QString toString() const;
    bool operator==(const DeductionLine &other) const;
    std::size_t hash() const;
};

} // namespace workspace
