// One owner of the port at a time, with a real descriptor on a pseudo-terminal: a polling thread that
// the watchdog had to set aside while it hung inside an exchange must end before any operation closes
// or reopens the port under it. Run under ThreadSanitizer as well.

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "common/frame/PosixSerialChannel.h"
#include "tests/thermodesk/kernel/KernelTestSupport.h"
#include "thermodesk/kernel/CKernel.h"

namespace {

using namespace thermodesk;
using kernel_testing::RecordingLog;
using kernel_testing::WaitUntil;
using kernel_testing::WriteCp1251Lines;

// The real port, whose reads can be held at a gate (a pass hanging inside its exchange) and which
// notes any open or close that comes while a read is still inside.
class GatedChannel final : public serial::SerialChannel {
  public:
    serial::IoResult Open() override {
        NoteOpenOrClose();
        Configure();
        return inner_.Open();
    }
    void Close() override {
        NoteOpenOrClose();
        inner_.Close();
    }
    bool IsOpen() const override { return inner_.IsOpen(); }
    serial::IoResult Read(std::span<std::uint8_t> buffer) override {
        {
            std::unique_lock lock(mutex_);
            ++readsInside_;
            changed_.notify_all();
            changed_.wait(lock, [this] { return open_; });
        }
        const serial::IoResult result = inner_.Read(buffer);
        std::lock_guard lock(mutex_);
        --readsInside_;
        return result;
    }
    serial::IoResult Write(std::span<const std::uint8_t> bytes) override { return inner_.Write(bytes); }
    void PurgeInput() override { inner_.PurgeInput(); }
    void PurgeOutput() override { inner_.PurgeOutput(); }
    serial::IoResult SetDtr(bool on) override { return inner_.SetDtr(on); }
    serial::IoResult SetRts(bool on) override { return inner_.SetRts(on); }

    bool ReadHeld() {
        std::lock_guard lock(mutex_);
        return readsInside_ > 0;
    }
    void OpenGate() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    bool PortTouchedDuringARead() {
        std::lock_guard lock(mutex_);
        return touchedDuringRead_;
    }

  private:
    void Configure() {
        inner_.SetDeviceName(DeviceName());
        inner_.SetBaudRate(BaudRate());
        inner_.SetReadTimeout(ReadTimeout());
        inner_.SetWriteTimeout(WriteTimeout());
    }
    void NoteOpenOrClose() {
        std::lock_guard lock(mutex_);
        if (readsInside_ > 0) touchedDuringRead_ = true;
    }

    serial::PosixSerialChannel inner_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int readsInside_ = 0;
    bool open_ = false;
    bool touchedDuringRead_ = false;
};

TEST(KernelPort, ASetAsidePollingThreadEndsBeforeThePortIsReopened) {
    testing_support::TempDir dir;
    testing_support::PtyPair line;
    RecordingLog log;
    WriteCp1251Lines(dir / "thermodesk.ini", {"[System]", "CommPort=" + line.SlavePath(), "ByteTime=20"});
    WriteCp1251Lines(dir / "Devices.set", {"[Group0]", "[Group0_Device0]", "Address=1"});
    auto channel = std::make_unique<GatedChannel>();
    GatedChannel& port = *channel;
    KernelSetup setup;
    setup.settingsFile = dir / "thermodesk.ini";
    setup.devicesFile = dir / "Devices.set";
    setup.channel = std::move(channel);
    setup.log = &log;
    CKernel kernel(std::move(setup));

    ASSERT_TRUE(WaitUntil([&] { return port.ReadHeld(); })) << "the first exchange never reached its read";
    kernel.RestartPolling();  // the hanging thread does not end in time and is set aside
    std::thread console([&] { kernel.ReopenPort(); });
    // A reopen that does not wait closes the port within moments; one that waits does nothing until
    // the hanging read is let go.
    WaitUntil([&] { return port.PortTouchedDuringARead(); }, std::chrono::seconds(1));
    port.OpenGate();
    console.join();
    kernel.StopPolling();
    EXPECT_FALSE(port.PortTouchedDuringARead()) << "the port was closed or opened under a running exchange";
}

}  // namespace
