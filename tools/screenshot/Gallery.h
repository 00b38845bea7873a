#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

namespace screenshot {

// One picture: a name (the PNG's base name), what it shows, and how to build it.
struct Shot
{
    QString name;
    QString description;
    std::function<QWidget *()> build;
};

// Every picture the tool knows, in the order they are rendered. New screens add themselves here.
const std::vector<Shot> &shots();

// The screens around sign-in and workspace loading (ShellScreens.cpp).
std::vector<Shot> shellScreenShots();

// The home screen, Settings, the update notice and the import history (HomeShots.cpp).
std::vector<Shot> homeShots();

// Share & Download, the bulk download, the folder picker and browser, the sharing card
// (ShareShots.cpp).
std::vector<Shot> shareShots();

// The set-up wizard (OnboardingShots.cpp).
std::vector<Shot> onboardingShots();

// The demo's practice receipt step and its dialogs (DemoStepShots.cpp).
std::vector<Shot> demoStepShots();

// The document templates (InvoiceShots.cpp).
std::vector<Shot> invoiceShots();
// The quote and invoice editor and the dialogs of its save (EditorShots.cpp).
std::vector<Shot> editorShots();
// The Invoices and Quotes screens, the document action dialogs, Customize Appearance and the
// Invoicing settings (InvoiceListShots.cpp).
std::vector<Shot> invoiceListShots();

// The cashbook export's dialog and button states (ExportShots.cpp).
std::vector<Shot> exportShots();

// The dashboard's Summary, month tables and options card (DashboardShots.cpp).
std::vector<Shot> dashboardShots();

// The pre-scan and import screens (IntakeShots.cpp).
std::vector<Shot> intakeShots();

// The review pieces: duplicate comparison, receipt preview, busy dialog (ReviewShots.cpp).
std::vector<Shot> reviewShots();

// Receipt photos: the crop screen, its dialogs, the camera window (PhotoShots.cpp).
std::vector<Shot> photoShots();

// The reference list pages, Merchant Detection and their dialogs (ReferenceListShots.cpp).
std::vector<Shot> referenceListShots();
// Currency, Business Name, Business %, Tax, Categories & Columns, Clear Spreadsheet and its
// dialogs (SettingsPageShots.cpp).
std::vector<Shot> settingsPageShots();

// The receipt form and its missing-fields dialog (FormShots.cpp).
std::vector<Shot> formShots();

// The logbook's not-synced prompt and its "Syncing…" dialog (LogbookShots.cpp).
std::vector<Shot> logbookShots();

// The example tables of set-up and the demo, and the column list (ExampleTableShots.cpp).
std::vector<Shot> exampleTableShots();
// The demo screen, the wizard's demo and the example Dashboard (DemoShots.cpp).
std::vector<Shot> demoShots();

// Receipts by e-mail: the import screen, the address chooser, the onboarding step (EmailShots.cpp).
std::vector<Shot> emailShots();

// The Receipt Assistant's screens, questions and the form's item chips (AssistantShots.cpp).
std::vector<Shot> assistantShots();

// The Wi-Fi scanner and print screens (WifiDeviceShots.cpp).
std::vector<Shot> wifiDeviceShots();

} // namespace screenshot
