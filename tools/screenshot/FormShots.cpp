// The receipt form: an expense with candidate chips and the tax summary, a split expense, an
// income with its expenses, and the missing-fields dialog.

#include "Gallery.h"

#include <review/form/ReceiptForm.h>
#include <shell/theme/AppTheme.h>

#include <QVBoxLayout>

namespace screenshot {

namespace {

// With the tax included in the price at 10 percent, a total of 86.35 holds 86.35 / 11 = 7.85 of
// tax. That is the second candidate amount in formWindow().
shell::RegionConfig gstRegion()
{
    shell::RegionConfig config;
    config.taxName = QStringLiteral("GST");
    config.defaultTaxRatePercent = 10;
    config.taxInclusive = true;
    return config;
}

// The form inside a page-coloured window that also owns its controllers.
QWidget *formWindow(const std::function<void(review::ReceiptFormControllers &)> &fill,
                    const std::function<void(review::ReceiptFormModel &)> &arrange,
                    const std::function<void(review::ReceiptFormInputs &)> &adjust = {})
{
    auto *window = new QWidget;
    window->setAutoFillBackground(true);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, shell::appTheme().surface);
    window->setPalette(palette);
    window->setFixedSize(520, 1500);
    // The window is the parent, so the controllers live as long as the form that reaches them
    // through a raw pointer.
    auto *controllers = new review::ReceiptFormControllers(window);
    // Runs before the form is built, so the form starts out with the texts and the receipt type
    // already in place.
    fill(*controllers);
    review::ReceiptFormInputs inputs;
    inputs.controllers = controllers;
    inputs.region = gstRegion();
    inputs.categories = {QStringLiteral("Feed"), QStringLiteral("Fuel"), QStringLiteral("Repairs"),
                         QStringLiteral("Tools")};
    inputs.units = {QStringLiteral("Bales"), QStringLiteral("kg"), QStringLiteral("Litres")};
    inputs.merchants = {QStringLiteral("Farm Supplies Co")};
    inputs.candidateAmounts = {86.35, 7.85};
    inputs.candidateDates = {QStringLiteral("05/03/2024"), QStringLiteral("06/03/2024")};
    // The third callback is optional. Calling an empty std::function throws, so it is tested
    // first; it runs last so that it can replace the defaults above.
    if (adjust)
        adjust(inputs);
    // The inputs are moved into the form and must not be read after this.
    auto *form = new review::ReceiptForm(std::move(inputs), window);
    // The model is reached through the form, so changes to it have to wait until the form exists.
    arrange(*form->model());
    auto *column = new QVBoxLayout(window);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(form);
    return window;
}

// Shared by the plain and the split expense. Its date and total match the first candidate date and
// amount offered by formWindow().
void farmReceipt(review::ReceiptFormControllers &c)
{
    c.merchant()->setText(QStringLiteral("Farm Supplies Co"));
    c.date()->setText(QStringLiteral("05/03/2024"));
    c.items()->setText(QStringLiteral("Hay, Feed pellets, "));
    c.total()->setText(QStringLiteral("86.35"));
    c.setCategory(QStringLiteral("Feed"));
}

QWidget *expenseShot()
{
    return formWindow(farmReceipt, [](review::ReceiptFormModel &model) {
        // The deduction goes in before the tax is recomputed, so the new figures take it into
        // account.
        model.addDeduction(7.85);
        model.recomputeTax();
    });
}

QWidget *splitShot()
{
    return formWindow(farmReceipt, [](review::ReceiptFormModel &model) {
        // Comes before the rows are read: the next lines index rows 0 and 1 without a check, and
        // rely on split mode having at least two.
        model.setSplitMode(true);
        review::CategoryPriceRow *feed = model.splitRows()[0];
        review::CategoryPriceRow *fuel = model.splitRows()[1];
        model.setRowCategory(feed, QStringLiteral("Feed"));
        // The first row picks the listed amount 86.35. The second row below chooses the custom
        // option and then gets 42.10 as typed text, so both kinds of price appear.
        model.choosePriceOption(feed, feed->priceFields[0], QStringLiteral("86.35"));
        model.setRowCategory(fuel, QStringLiteral("Fuel"));
        model.choosePriceOption(fuel, fuel->priceFields[0], review::kCustomPriceOption);
        fuel->priceFields[0]->customPriceText->setText(QStringLiteral("42.10"));
    });
}

// Sets the income type in the controllers first, then the fields, and leaves the included expenses
// to the model once the form exists.
QWidget *incomeShot()
{
    auto fill = [](review::ReceiptFormControllers &c) {
        c.setType(shell::ReceiptType::income);
        c.merchant()->setText(QStringLiteral("Saleyards Auction"));
        c.date()->setText(QStringLiteral("12/04/2024"));
        c.items()->setText(QStringLiteral("Steers, "));
        c.total()->setText(QStringLiteral("4850.00"));
        // first() needs a line to be present, so this relies on new controllers already holding
        // one quantity line.
        c.quantityLines().first()->quantity()->setText(QStringLiteral("18"));
        // This unit is not among those formWindow() offers, so the field shows a unit typed by
        // hand.
        c.quantityLines().first()->unit()->setText(QStringLiteral("head"));
    };
    return formWindow(fill, [](review::ReceiptFormModel &model) {
        // Expenses are switched on, then split, and only then are the rows read; the code below
        // depends on rows 0 and 1 being there.
        model.setIncomeHasExpenses(true);
        model.setExpensesSplit(true);
        model.expenseItemsText()->setText(QStringLiteral("Commission, Yard fees, "));
        review::CategoryPriceRow *a = model.expenseRows()[0];
        review::CategoryPriceRow *b = model.expenseRows()[1];
        model.setRowCategory(a, QStringLiteral("Repairs"));
        model.choosePriceOption(a, a->priceFields[0], review::kCustomPriceOption);
        a->priceFields[0]->customPriceText->setText(QStringLiteral("242.50"));
        model.setRowCategory(b, QStringLiteral("Fuel"));
        model.choosePriceOption(b, b->priceFields[0], review::kCustomPriceOption);
        b->priceFields[0]->customPriceText->setText(QStringLiteral("36.00"));
        // Called by hand once both custom prices have been set. The two come to 242.50 + 36.00 =
        // 278.50, against an income of 4850.00.
        model.customPriceEdited(b);
    });
}

// Builds the dialog directly from three field names, so no form has to be filled in wrongly to get
// it.
QWidget *missingFieldsShot()
{
    auto *w = new QWidget;
    w->setAutoFillBackground(true);
    w->setFixedSize(480, 220);
    auto *column = new QVBoxLayout(w);
    column->setContentsMargins(24, 24, 24, 24);
    QDialog *dialog = review::ReceiptForm::buildMissingFieldsDialog(
        nullptr, {QStringLiteral("Date"), QStringLiteral("Items"), QStringLiteral("Category")});
    // Turns the dialog into a plain child, so it is laid out inside this page instead of opening
    // as a window.
    dialog->setWindowFlags(Qt::Widget);
    column->addWidget(dialog, 0, Qt::AlignTop | Qt::AlignLeft);
    return w;
}

} // namespace

// These builders take no arguments, so they are stored as they are and run when the picture is
// wanted.
std::vector<Shot> formShots()
{
    return {
        {QStringLiteral("receipt-form-expense"),
         QStringLiteral("receipt form: an expense with amount and date chips, a deduction and "
                        "the tax summary"),
         expenseShot},
        {QStringLiteral("receipt-form-split"),
         QStringLiteral("receipt form: an expense split into two categories"), splitShot},
        {QStringLiteral("receipt-form-income"),
         QStringLiteral("receipt form: an income with its included expenses"), incomeShot},
        {QStringLiteral("receipt-form-missing"),
         QStringLiteral("the \"Missing or invalid fields\" dialog"), missingFieldsShot},
    };
}

} // namespace screenshot
