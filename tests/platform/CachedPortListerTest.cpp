/*
 * Checks that the caching port lister goes back to its inner lister only when the device signature
 * differs from the last one, is missing, or the cache is older than its limit. It also checks that
 * the signature follows a temporary sys, dev and udev tree as it is changed step by step. In the
 * table test, a counting fake lister shows how many real listings were made, and a lambda supplies
 * one scripted signature per call. The fixture builds the tree, and each step of the second test
 * must change the signature.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <thread>

#include "platform/CachedPortLister.h"
#include "support/FakePortLister.h"

namespace ocrelis::platform {
namespace {

using namespace std::chrono_literals;
using test::FakePortLister;
using test::ftdiPort;

// Each case is traced call by call. For "a device came" (a, a, b, b), the first call lists, the
// second reuses the cache, the third sees b and lists again, and the fourth reuses, giving 2
// listings. For "the cache is too old", a zero age forces a listing on every call, giving 3.
TEST(CachedPortLister, AsksTheSystemAgainOnlyWhenTheDevicesChanged) {
  struct Case {
    const char* name;
    std::vector<std::optional<std::string>> signatures;  // one per call
    std::chrono::milliseconds maxAge;
    std::size_t listings;
  };
  const Case cases[] = {
      {"unchanged", {"a", "a", "a", "a"}, 1h, 1},
      {"a device came", {"a", "a", "b", "b"}, 1h, 2},
      {"it went again", {"a", "b", "a"}, 1h, 3},
      {"no signature on this system", {std::nullopt, std::nullopt, std::nullopt}, 1h, 3},
      {"the signature became unreadable", {"a", std::nullopt, "a"}, 1h, 3},
      {"the cache is too old", {"a", "a", "a"}, 0ms, 3},
  };
  for (const Case& c : cases) {
    // The fake answers its first listing with no ports and its second with one port. Ownership
    // moves into the cached lister, so the reference `inner` is taken first so the call count can
    // still be read afterwards.
    auto owned = std::make_unique<FakePortLister>(
        std::vector<std::vector<PortInfo>>{{}, {ftdiPort("/dev/ttyUSB0")}});
    FakePortLister& inner = *owned;
    std::size_t call = 0;
    CachedPortLister lister(
        std::move(owned), [&] { return c.signatures[call++]; }, c.maxAge);
    std::vector<PortInfo> last;
    for (std::size_t i = 0; i < c.signatures.size(); ++i) last = lister.list();
    EXPECT_EQ(inner.calls(), c.listings) << c.name;
    // Every call answers with what the latest listing found.
    EXPECT_EQ(last.size(), c.listings >= 2 ? 1u : 0u) << c.name;
  }
}

// Creates the sys, dev and udev folders and one starting device, ttyS0, so the baseline signature
// already covers one device.
class DeviceSignatureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_root.isValid());
    for (const char* dir : {"sys", "dev", "udev"}) ASSERT_TRUE(QDir(m_root.path()).mkdir(dir));
    addDevice("ttyS0");
  }
  std::string path(const QString& rel) const { return m_root.filePath(rel).toStdString(); }
  std::optional<std::string> signature() const {
    return serialDeviceSignature(path("sys"), path("dev"), path("udev"));
  }
  // A device is a relative symbolic link under sys, pointing into devices/platform, plus an empty
  // regular file of the same name under dev, standing in for its node.
  void addDevice(const QString& name) {
    ASSERT_TRUE(QFile::link(QStringLiteral("../../devices/platform/") + name,
                            m_root.filePath(QStringLiteral("sys/") + name)));
    write(QStringLiteral("dev/") + name, "");
  }
  void write(const QString& rel, const QByteArray& bytes) {
    QFile file(m_root.filePath(rel));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  }

  QTemporaryDir m_root;
};

// Each step must change the signature, and an unchanged tree must give the same one twice in a
// row.
TEST_F(DeviceSignatureTest, ChangesWithADeviceItsNodeOrItsUdevRecordOnly) {
  const auto before = signature();
  ASSERT_TRUE(before.has_value());
  EXPECT_EQ(signature(), before);

  // Timestamps are compared to the nanosecond, but a coarse file system clock could hide a
  // change made at once.
  std::this_thread::sleep_for(20ms);
  addDevice(QStringLiteral("ttyUSB0"));
  const auto plugged = signature();
  EXPECT_NE(plugged, before);

  std::this_thread::sleep_for(20ms);
  // udev gives the node its group and mode.
  ASSERT_TRUE(QFile::setPermissions(
      m_root.filePath(QStringLiteral("dev/ttyUSB0")),
      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup));
  const auto permitted = signature();
  EXPECT_NE(permitted, plugged);

  std::this_thread::sleep_for(20ms);
  // Then writes what it knows of the device (plain files here have device number 0:0).
  write(QStringLiteral("udev/c0:0"), "E:ID_VENDOR_ID=0403\n");
  const auto described = signature();
  EXPECT_NE(described, permitted);
  EXPECT_EQ(signature(), described);

  // Removing the sys link stands for unplugging, so the signature must move away from the last
  // value.
  ASSERT_TRUE(QFile::remove(m_root.filePath(QStringLiteral("sys/ttyUSB0"))));
  EXPECT_NE(signature(), described);
}

// A missing device folder gives no signature at all. The table test shows the cache then lists on
// every call.
TEST(DeviceSignature, IsUnknownWithoutTheDeviceFolder) {
  EXPECT_EQ(serialDeviceSignature("/nonexistent/ocrelis/tty", "/dev", "/run/udev/data"),
            std::nullopt);
}

}  // namespace
}  // namespace ocrelis::platform
