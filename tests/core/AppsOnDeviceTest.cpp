/*
 * Installs made-up packages on the simulated device and checks which of them the scan returns,
 * first through the static scan itself and then through the instance that holds its answer. The
 * instance keeps its first answer across later installs, so a test has to pause and resume before
 * a new package shows up.
 */
#include "DeviceCoreFixture.h"

using namespace LumoCore;
using DeviceTest::Install;
using DeviceTest::MakerApp;

namespace {

class AppsOnDeviceTest : public DeviceCoreTest {};

TEST_F(AppsOnDeviceTest, ListsOnlyTheMakersSignedAppsWithTheReceiver) {
    auto noReceiver = MakerApp("doz.oredozeru.noreceiver");
    noReceiver.receivers.clear();
    auto otherReceiver = MakerApp("doz.oredozeru.otherreceiver");
    otherReceiver.receivers = {"com.example.Receiver"};
    auto unsigned_ = MakerApp("doz.oredozeru.unsigned");
    unsigned_.signatureValid = false;
    auto throwing = MakerApp("doz.oredozeru.throwing");
    throwing.signatureThrows = true;
    // Eight packages go in and two come out, in the order they were installed.
    // com.lumo.numbersextra shows that a name which merely extends an accepted one is not
    // accepted.
    for (auto& p : {MakerApp("com.example.notmaker"), noReceiver, MakerApp("doz.oredozeru.b"), otherReceiver, unsigned_, throwing,
                    MakerApp("com.lumo.numbers"), MakerApp("com.lumo.numbersextra")})
        Install(p);
    EXPECT_EQ(AndroidZoveZivirOnDeviceGetter::GetLumoAppsOnDeviceNotThisInternal(),
              (std::vector<std::string>{"doz.oredozeru.b", "com.lumo.numbers"}));
    EXPECT_TRUE(Log().ContainsSubstring("signature of doz.oredozeru.throwing unreadable"));
}

TEST_F(AppsOnDeviceTest, AnswerIsKeptUntilResumeAndEditorSeesNone) {
    Create(ANDROID_ZOVE_ZIVIR_ON_DEVICE_GETTER_TEMPLATE);
    auto* getter = AndroidZoveZivirOnDeviceGetter::Instance;
    ASSERT_NE(getter, nullptr);
    EXPECT_TRUE(getter->GetLumoAppsOnDeviceNotThis().empty());
    Install(MakerApp("com.lumo.other"));  // installed while this app runs
    EXPECT_TRUE(getter->GetLumoAppsOnDeviceNotThis().empty());
    Resume();
    EXPECT_EQ(getter->GetLumoAppsOnDeviceNotThis(), std::vector<std::string>{"com.lumo.other"});
    // com.lumo.other is still installed, so the empty answer comes from the editor flag.
    Utils::IsEditor = true;
    EXPECT_TRUE(AndroidZoveZivirOnDeviceGetter::GetLumoAppsOnDeviceNotThisInternal().empty());
}

}  // namespace
