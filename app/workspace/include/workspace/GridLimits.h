#pragma once

namespace workspace {

// The grid of a tab added without a size: Sheets gives it 26 columns and 1000 rows and refuses
// any write beyond them, so a row wider than the tab needs the tab widened first.
inline constexpr int kDefaultTabColumns = 26;
inline constexpr int kDefaultTabRows = 1000;

} // namespace workspace
