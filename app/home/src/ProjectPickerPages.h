#pragma once

// Settings' entries 13 and 14: the project folder picker in switch and create-new mode.

#include "home/HomeDestinations.h"

namespace home {

QWidget *switchProjectPickerPage(const HomeContext &context, PageClose close);
QWidget *createProjectPickerPage(const HomeContext &context, PageClose close);

} // namespace home
