#pragma once

#include "support/PgTestServer.h"

#include <gtest/gtest.h>

// The one PostgreSQL server of a test program, started before its first test and stopped after
// its last. A program registers it once:
//   const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new PgServerEnvironment);
class PgServerEnvironment : public ::testing::Environment {
public:
    void SetUp() override { server() = new PgTestServer; }
    void TearDown() override {
        delete server();
        server() = nullptr;
    }
    // The server while the tests run.
    static PgTestServer*& server() {
        static PgTestServer* running = nullptr;
        return running;
    }
};
