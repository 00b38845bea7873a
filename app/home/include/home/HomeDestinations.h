#pragma once

// THE registration point of the screens reached from home and from Settings.
//
// Every tile of the home screen and every entry of the Settings list opens a Destination. The
// table in src/HomeDestinations.cpp gives each one its title and its page builder; the
// destinations without one are the home's actions (homeActionTable below), and every
// destination has one or the other. A screen wires itself in with one line there:
//
//     {Destination::vehicleLogbook, "Vehicle Logbook", &logbook::buildVehicleLogbookPage},
//
// The builder gets the home context and a close action (pops the page); the page stays on the
// router's stack until it calls close. What a tile refreshes once the page is closed is the
// home's own rule (countsRefreshedAfter in HomeScreen.h), not the page's.

#include "home/HomeContext.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace home {

enum class Destination {
    // Home tiles
    dashboardAndCashbook,
    editReceipts,
    restoreDeleted,
    invoicesAndQuotes,
    vehicleLogbook,
    shareAndDownload,
    settings,
    // The home's actions run by other subsystems' screens
    importFromDevice, // the files-or-folder chooser and its import runs
    wifiScan,         // the Wi-Fi scanner screen and the storing of its pages
    preScan,          // the bulk text-recognition screen
    processReceipts,  // the processing queue of "Input Receipts"
    // Settings entries
    businessName,
    categories,
    merchantsAndItems,
    merchantDetection,
    receiptAssistant,
    clients,
    units,
    currency,
    tax,
    invoicing,
    emailImport,
    businessUse,
    switchProject, // the project set-up wizard, switching to an existing project
    createProject, // the project set-up wizard, creating a new project
    clearSpreadsheet,
    diagnostics,
    // Reached from the e-mail import screen
    importHistory,
};

using PageClose = std::function<void()>;
using DestinationBuilder = QWidget *(*)(const HomeContext &context, PageClose close);

struct DestinationEntry
{
    Destination destination;
    const char *title;
    DestinationBuilder build; // none: a home action runs it
};

// The whole table, one entry per destination.
const std::vector<DestinationEntry> &destinationTable();
const DestinationEntry &destinationEntry(Destination destination);

// The page of the destination; std::logic_error for a destination without a builder.
QWidget *buildDestinationPage(Destination destination, const HomeContext &context);
// Builds the destination's page, pushes it and completes when it has been closed.
QCoro::Task<void> openDestination(Destination destination, HomeContext context);

class HomeScreen;

// The home's actions that other subsystems run (the import runs, the processing queue, the
// e-mail pick-up on opening). They get the home screen for its progress callbacks. An action
// without a run opens its destination's page instead.
using HomeActionRun = QCoro::Task<void> (*)(HomeScreen &home);
struct HomeActionEntry
{
    Destination destination;
    HomeActionRun run;
};
const std::vector<HomeActionEntry> &homeActionTable();
HomeActionRun homeActionFor(Destination destination);
// Runs once when the home screen is first shown: imports the e-mailed receipts waiting for the
// user (none until the e-mail import lands).
extern HomeActionRun const kEmailPickUpOnHomeOpen;

// Settings' entries 13 and 14 open the project set-up wizard, which sits above home (its demo
// shows home's own screens). The program registers the wizard's page here when it builds its
// routes; opening either entry before that is a std::logic_error.
using ProjectWizardBuilder = QWidget *(*)(const HomeContext &context, PageClose close,
                                          bool creatingNewProject);
void setProjectWizardBuilder(ProjectWizardBuilder builder);

} // namespace home
