/*
 * Declares the shared provider of the region configuration, whose builder completes with no
 * configuration.
 */
#include "shell/RegionConfigProvider.h"

namespace shell {

namespace {
QCoro::Task<std::optional<RegionConfig>> noSettingsYet(state::Ref)
{
    co_return std::nullopt;
}
} // namespace

const state::FutureProvider<std::optional<RegionConfig>> regionConfigProvider(
    noSettingsYet, QStringLiteral("regionConfig"));

} // namespace shell
