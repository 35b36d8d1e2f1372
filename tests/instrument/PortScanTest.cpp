/*
 * Drives essai_connexion, the port scan, with a FakePortLister that lists the given ports and a
 * ScriptedPort that opens only allowed devices and records each open attempt. The scan writes its
 * outcome to AppState::connexion and leaves the chosen device open in state.port_serie. The tests
 * read back the flag, the open device and the attempt list.
 */
#include <gtest/gtest.h>

#include "instrument/PortScan.h"
#include "support/FakePortLister.h"
#include "support/ScriptedPort.h"

namespace ocrelis::instrument {
namespace {

using test::FakePortLister;
using test::ftdiPort;
using test::otherPort;
using test::ScriptedPort;

TEST(EssaiConnexion, KeepsTheFirstMatchingPortThatOpens) {
  struct Case {
    const char* name;
    std::vector<platform::PortInfo> ports;
    std::vector<std::string> openable;
    bool connexion;
    std::string openDevice;
    std::vector<std::string> attempts;
  };
  // The attempts column shows that only matching ports are tried, in listed order, and that the
  // scan stops at the first one that opens: once ttyUSB0 opens, ttyUSB1 is never tried.
  const Case cases[] = {
      {"a later port that fails does not undo an open one",
       {otherPort("/dev/ttyS0"), ftdiPort("/dev/ttyUSB0"), ftdiPort("/dev/ttyUSB1")},
       {"/dev/ttyS0", "/dev/ttyUSB0"},
       true,
       "/dev/ttyUSB0",
       {"/dev/ttyUSB0"}},
      {"a port that fails is skipped",
       {ftdiPort("/dev/ttyUSB0"), ftdiPort("/dev/ttyUSB1")},
       {"/dev/ttyUSB1"},
       true,
       "/dev/ttyUSB1",
       {"/dev/ttyUSB0", "/dev/ttyUSB1"}},
      {"ports that do not match are never opened",
       {otherPort("/dev/ttyS0"), otherPort("/dev/ttyS1")},
       {"/dev/ttyS0", "/dev/ttyS1"},
       false,
       "",
       {}},
      {"no matching port opens",
       {ftdiPort("/dev/ttyUSB0"), ftdiPort("/dev/ttyUSB1")},
       {},
       false,
       "",
       {"/dev/ttyUSB0", "/dev/ttyUSB1"}},
      {"no port at all", {}, {}, false, "", {}},
  };
  for (const Case& c : cases) {
    core::AppState state;
    state.connexion = true;  // every scan clears it first
    auto port = std::make_unique<ScriptedPort>();
    for (const auto& device : c.openable) port->allowDevice(device);
    // The reference is taken before the move, since the state then owns the port.
    ScriptedPort& scripted = *port;
    state.port_serie = std::move(port);
    FakePortLister lister({c.ports});

    essai_connexion(state, lister);

    EXPECT_EQ(state.connexion.load(), c.connexion) << c.name;
    EXPECT_EQ(scripted.openDevice(), c.openDevice) << c.name;
    EXPECT_EQ(scripted.openAttempts(), c.attempts) << c.name;
  }
}

TEST(EssaiConnexion, LeavesOutTheGivenPortsAndNamesTheOneItOpened) {
  core::AppState state;
  auto port = std::make_unique<ScriptedPort>();
  port->allowDevice("/dev/ttyUSB0");
  port->allowDevice("/dev/ttyUSB1");
  ScriptedPort& scripted = *port;
  state.port_serie = std::move(port);
  FakePortLister lister({{ftdiPort("/dev/ttyUSB0"), ftdiPort("/dev/ttyUSB1")}});

  // ttyUSB0 is skipped without an attempt, and the return value names the device that opened.
  EXPECT_EQ(essai_connexion(state, lister, {"/dev/ttyUSB0"}), "/dev/ttyUSB1");
  EXPECT_TRUE(state.connexion);
  EXPECT_EQ(scripted.openAttempts(), (std::vector<std::string>{"/dev/ttyUSB1"}));
  scripted.close();
  // With both devices excluded there is nothing to try, so the scan returns nullopt and clears
  // connexion.
  EXPECT_EQ(essai_connexion(state, lister, {"/dev/ttyUSB0", "/dev/ttyUSB1"}), std::nullopt);
  EXPECT_FALSE(state.connexion);
}

TEST(EssaiConnexion, OpensNothingWithoutAPortObject) {
  core::AppState state;
  state.connexion = true;
  FakePortLister lister({{ftdiPort("/dev/ttyUSB0")}});
  // port_serie is left empty here. The scan still clears connexion and opens nothing.
  essai_connexion(state, lister);
  EXPECT_FALSE(state.connexion);
}

}  // namespace
}  // namespace ocrelis::instrument
