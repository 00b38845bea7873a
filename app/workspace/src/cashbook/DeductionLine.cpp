/*
 * Converts a labelled amount to and from JSON, and gives it a text form, equality and a hash.
 * toJson and fromJson must agree on the two key names, or stored lines would no longer be read
 * back.
 */
#include "workspace/cashbook/DeductionLine.h"

#include "shell/Records.h"

namespace workspace {

nlohmann::ordered_json DeductionLine::toJson() const
{
    nlohmann::ordered_json object;
    object["label"] = label.toStdString();
    object["amount"] = amount;
    return object;
}

// Reads nothing by halves: a missing key, a label that is not text or an amount that is not a
// number gives an empty result. Other keys are ignored.
std::optional<DeductionLine> DeductionLine::fromJson(const nlohmann::json &object)
{
    if (!object.is_object())
        return std::nullopt;
    const auto name = object.find("label");
    const auto amount = object.find("amount");
    if (name == object.end() || !name->is_string() || amount == object.end() ||
        !amount->is_number())
        return std::nullopt;
    return DeductionLine{QString::fromStdString(name->get<std::string>()),
                         amount->get<double>()};
}

QString DeductionLine::toString() const
{
    return shell::records::TextForm("DeductionLine")
        .field("label", label)
        .field("amount", amount)
        .str();
}

bool DeductionLine::operator==(const DeductionLine &o) const
{
    return shell::records::fieldsEqual(label, o.label, amount, o.amount);
}

std::size_t DeductionLine::hash() const
{
    return shell::records::HashBuilder("DeductionLine").add(label).add(amount).value();
}

} // namespace workspace
