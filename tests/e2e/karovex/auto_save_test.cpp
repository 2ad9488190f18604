// 读卡后自动保存: each good read of a card not saved in the last minute is
// saved as the save button saves it, and listed like any other record.
#include "records_run.h"

#include <algorithm>

#include "core/texts.h"

using namespace uidrv;

namespace
{

const CardProps kCardB = {{"Name", "赵敏"},
                          {"Sex", "女"},
                          {"Nation", "回"},
                          {"BirthDay", "19950720"},
                          {"Address", "天津市和平区南京路1号"},
                          {"IdNum", "120101199507200024"},
                          {"Issuer", "天津市公安局和平分局"},
                          {"UseLifeStart", "20150720"},
                          {"UseLifeEnd", "20250720"}};
constexpr char kIdA[] = "110105198806150315";
constexpr char kIdB[] = "120101199507200024";

std::vector<std::string> SavedNames(const CallLog& log)
{
    std::vector<std::string> names;
    for (const sim::LogLine& line : CallsTo(log, "VXRC_SaveIDCard"))
    {
        const std::string path = line.arg.value_or("");
        names.push_back(path.substr(path.find_last_of('\\') + 1));
    }
    return names;
}

}  // namespace

class AutoSaveRun : public RecordsRun
{
};

TEST_F(AutoSaveRun, ACardReadTwiceWithinAMinuteIsSavedOnceAndANewCardAgain)
{
    UseSettings("auto_save=on\r\n");
    MakeRecordFolder();
    ASSERT_TRUE(Start(CScenario().Card("a", kCardA).Card("b", kCardB).Poll("1:a -2*4 1:a -2*4 1:b -2 repeat")));
    ASSERT_TRUE(WaitCalls("VXRC_SaveIDCard", 2));
    ASSERT_TRUE(WaitPollsDone(14));  // every read made, and a few polls after
    EXPECT_EQ(SavedNames(Log()), (std::vector<std::string>{std::string(kIdA) + ".jpg", std::string(kIdB) + ".jpg"}));
    EXPECT_EQ(Label(IDC_MESSAGE), kTxtSaveOk);
    EXPECT_NE(GetFileAttributesA(RecordPath(kIdA).c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(GetFileAttributesA(RecordPath(kIdB).c_str()), INVALID_FILE_ATTRIBUTES);

    // Filed in the index and listed as any saved record.
    EXPECT_EQ(IndexedIds(), (std::vector<std::string>{kIdA, kIdB}));
    ASSERT_TRUE(OpenRecords());
    std::vector<std::string> ids;
    EXPECT_TRUE(WaitUntil(
        [&] {
            ids = Ids();
            std::sort(ids.begin(), ids.end());
            return ids == std::vector<std::string>{kIdA, kIdB};
        },
        kWaitMs));
}

// Switched on in 设置 while the program runs, from the next read on; a card
// the save button saved a moment ago is not saved again.
TEST_F(AutoSaveRun, SwitchedOnInTheSettingsItSkipsACardTheButtonJustSaved)
{
    UseSettings("");
    MakeRecordFolder();
    constexpr size_t kSecondReadOfA = 18;
    ASSERT_TRUE(Start(CScenario().Card("a", kCardA).Card("b", kCardB).Poll("1:a -2*16 1:a -2*6 1:b -2 repeat")));
    ASSERT_TRUE(SaveWhenShown(kIdA));
    const HWND hwndSettings = OpenSettings();
    ASSERT_NE(hwndSettings, nullptr);
    ASSERT_TRUE(SendClick(GetDlgItem(hwndSettings, IDC_KEY_AUTOSAVE), kWaitMs));
    ASSERT_TRUE(SendClick(GetDlgItem(hwndSettings, IDOK), kWaitMs));
    ASSERT_LT(Calls("VXRC_ReadCard"), kSecondReadOfA) << "switched on too late to tell";

    ASSERT_TRUE(WaitLabel(IDC_ID_NUMBER, kIdB));
    ASSERT_TRUE(WaitCalls("VXRC_SaveIDCard", 2));
    ASSERT_TRUE(WaitPollsDone(kSecondReadOfA + 10));
    EXPECT_EQ(SavedNames(Log()), (std::vector<std::string>{std::string(kIdA) + ".jpg", std::string(kIdB) + ".jpg"}));
}

// A failed save says so, as the button's does; polling goes on, and the
// card's next read tries again.
TEST_F(AutoSaveRun, AFailedAutomaticSaveSaysSoAndPollingGoesOn)
{
    UseSettings("auto_save=on\r\n");
    MakeRecordFolder();
    ASSERT_TRUE(Start(CScenario().Save(0).Card("a", kCardA).Poll("1:a -2*3 1:a -2 repeat")));
    ASSERT_TRUE(WaitLabel(IDC_MESSAGE, kTxtSaveFailed));
    ASSERT_TRUE(WaitCalls("VXRC_SaveIDCard", 2));
    EXPECT_TRUE(WaitPollsDone(10));
    EXPECT_EQ(Label(IDC_MESSAGE), kTxtSaveFailed);
    EXPECT_TRUE(IndexedIds().empty());
}
