#pragma once

#include <workspace/DriveGateway.h>
#include <workspace/SpreadsheetGateway.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// One pair of gateways to run the shared scenarios over, with an empty folder to work in.
class GatewayRig
{
public:
    virtual ~GatewayRig() = default;
    virtual workspace::DriveGateway &drive() = 0;
    virtual workspace::SpreadsheetGateway &sheets() = 0;
    virtual QString workFolderId() = 0;
};

struct GatewayRigFactory
{
    std::string name;
    std::function<std::unique_ptr<GatewayRig>()> make;
};

class GatewayContract : public ::testing::TestWithParam<GatewayRigFactory>
{
protected:
    void SetUp() override { rig = GetParam().make(); }
    void TearDown() override { rig.reset(); }

    std::unique_ptr<GatewayRig> rig;
};

inline std::string gatewayRigName(const ::testing::TestParamInfo<GatewayRigFactory> &info)
{
    return info.param.name;
}
