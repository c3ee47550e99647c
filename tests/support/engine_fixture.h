// The engine switched on for each test and put back to its initial state after it.
#pragma once

#include <gtest/gtest.h>

#include "core/element.h"

namespace citrelle::test {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine().reset();
        engine().start();
    }
    void TearDown() override { engine().reset(); }
};

}  // namespace citrelle::test
