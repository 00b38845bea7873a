/*
 * Converts a category and its amount to and from JSON, and gives the pair a text form, equality
 * and a hash. Equality and hash draw on the same two fields, so a field added to one belongs in
 * the other too.
 */
#include "workspace/cashbook/CategorySplit.h"

#include "shell/Records.h"

namespace workspace {

nlohmann::ordered_json CategorySplit::toJson() const
{
    nlohmann::ordered_json object;
    object["category"] = category.toStdString();
    object["amount"] = amount;
    return object;
}

// Both keys must be present with the right type: an amount of 12 is read as 12.0, but the text
// "12" gives an empty result.
std::optional<CategorySplit> CategorySplit::fromJson(const nlohmann::json &object)
{
    if (!object.is_object())
        return std::nullopt;
    const auto name = object.find("category");
    const auto amount = object.find("amount");
    if (name == object.end() || !name->is_string() || amount == object.end() ||
        !amount->is_number())
        return std::nullopt;
    return CategorySplit{QString::fromStdString(name->get<std::string>()),
                         amount->get<double>()};
}

QString CategorySplit::toString() const
{
    return shell::records::TextForm("CategorySplit")
        .field("category", category)
        .field("amount", amount)
        .str();
}

bool CategorySplit::operator==(const CategorySplit &o) const
{
    return shell::records::fieldsEqual(category, o.category, amount, o.amount);
}

std::size_t CategorySplit::hash() const
{
    return shell::records::HashBuilder("CategorySplit").add(category).add(amount).value();
}

} // namespace workspace
