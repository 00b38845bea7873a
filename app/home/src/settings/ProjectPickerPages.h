#pragma once

// Settings' entries 13 and 14: the set-up wizard, to switch to an existing project or to create
// a new one.

#include "home/HomeDestinations.h"

namespace home {

QWidget *switchProjectPickerPage(const HomeContext &context, PageClose close);
QWidget *createProjectPickerPage(const HomeContext &context, PageClose close);

} // namespace home
