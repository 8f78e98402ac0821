// The reactions of the two windows to page messages, message by message.
#include "browser/BrowserFixture.h"
#include "common/Platform.h"
#include "records/GridRow.h"
#include "sources/amap/AmapDriver.h"

using namespace Qt::StringLiterals;

namespace {

// One updateStep case: the step before, the text sent, and the step expected after.
struct StepCase {
    const char* name;
    int stepBefore;
    QString text;
    int stepAfter;
};

class MessageRules : public BrowserFixture {
protected:
    // The cast relies on the driver registered for Amap being an AmapDriver.
    AmapDriver& amap() {
        return static_cast<AmapDriver&>(*core().source().driverOf(SourceId::Amap));
    }
    // Both slots get jobs so that records can take their city and keyword from them, and Mapbar is
    // the source unless a test selects another.
    void SetUp() override {
        BrowserFixture::SetUp();
        primarySlot().job = {u"北京市"_s, QString(), u"餐饮"_s};
        secondarySlot().job = {u"上海市"_s, QString(), u"酒店"_s};
        selectSource(SourceId::Mapbar);
    }
    // Calls the window's message handler directly, as if its page had sent the message, without
    // loading any page.
    void primarySends(const QString& name, const QStringList& args) {
        primary().receivePageMessage(name, args);
    }
    void secondarySends(const QString& name, const QStringList& args) {
        secondary().receivePageMessage(name, args);
    }
};

// The primary window trims blanks, tabs and line ends, then takes the text only if all of it is a
// decimal integer that fits an int. So " 3 " gives 3 and +20 gives 20, while 3a, 3.5, 1 2 and
// 99999999999 (above 2147483647) leave the step as it was. At step -2 any text is ignored.
TEST_F(MessageRules, PrimaryUpdateStepTrimsAndReadsDecimalIntegers) {
    const StepCase cases[] = {
        {"blanks around", 1, u" 3 "_s, 3},
        {"tab and line end around", 1, u"\t4\r\n"_s, 4},
        {"negative", 1, u"-1"_s, -1},
        {"plus sign", 1, u"+20"_s, 20},
        {"letters", 1, u"abc"_s, 1},
        {"number then letters", 1, u"3a"_s, 1},
        {"decimal fraction", 1, u"3.5"_s, 1},
        {"blank inside", 1, u"1 2"_s, 1},
        {"empty", 1, u""_s, 1},
        {"blanks only", 1, u"   "_s, 1},
        {"too large for an integer", 1, u"99999999999"_s, 1},
        {"while loading", -2, u"3"_s, -2},
        {"from -1", -1, u"5"_s, 5},
    };
    for (const StepCase& c : cases) {
        primarySlot().step = c.stepBefore;
        // The secondary step is set to 7 to show that primary messages never reach it.
        secondarySlot().step = 7;
        primarySends(u"updateStep"_s, {c.text});
        EXPECT_EQ(primarySlot().step, c.stepAfter) << c.name;
        EXPECT_EQ(secondarySlot().step, 7) << c.name;
    }
}

// The secondary window takes the text as it is, so " 3 " is rejected rather than giving 3.
TEST_F(MessageRules, SecondaryUpdateStepTakesTheTextUntrimmed) {
    const StepCase cases[] = {
        {"plain", 1, u"3"_s, 3}, {"blanks around", 1, u" 3 "_s, 1}, {"letters", 1, u"abc"_s, 1},
        {"empty", 1, u""_s, 1},  {"while loading", -2, u"3"_s, -2},
    };
    for (const StepCase& c : cases) {
        secondarySlot().step = c.stepBefore;
        primarySlot().step = 1;
        secondarySends(u"updateStep"_s, {c.text});
        EXPECT_EQ(secondarySlot().step, c.stepAfter) << c.name;
        EXPECT_EQ(primarySlot().step, 1) << c.name;
    }
}

TEST_F(MessageRules, SetListIdCountsEmptyListsAndOtherwiseMovesToStepFive) {
    // An empty id list counts one more empty list, from 2 to 3, and keeps the step.
    primarySlot().step = 1;
    pageRules().emptyListCount = 2;
    primarySends(u"setListId"_s, {QString()});
    EXPECT_EQ(pageRules().emptyListCount, 3);
    EXPECT_EQ(primarySlot().step, 1);

    // A non-empty list resets the count, and the six @ signs yield a, an empty item and b. Step 1
    // then moves to 5.
    primarySends(u"setListId"_s, {u"a@@@@@@b"_s});
    EXPECT_EQ(pageRules().emptyListCount, 0);
    EXPECT_EQ(pageRules().listIds, (QStringList{u"a"_s, QString(), u"b"_s}));
    EXPECT_EQ(primarySlot().step, 5);

    // At step 22 the ids are not taken and the step stays, though the count is still reset. From
    // -2 the step moves to 5, as it does from 1.
    primarySlot().step = 22;
    pageRules().emptyListCount = 4;
    primarySends(u"setListId"_s, {u"c"_s});
    EXPECT_EQ(pageRules().emptyListCount, 0);
    EXPECT_EQ(pageRules().listIds, (QStringList{u"a"_s, QString(), u"b"_s}));
    EXPECT_EQ(primarySlot().step, 22);

    primarySlot().step = -2;
    primarySends(u"setListId"_s, {u"d"_s});
    EXPECT_EQ(primarySlot().step, 5);
}

// A non-empty text without the next-page caption adds 10 dead ticks, even a single blank. Text
// containing the caption, or empty text, adds none.
TEST_F(MessageRules, CheckPageEndPenalisesPagesWithoutANextLink) {
    const struct {
        const char* name;
        QString text;
        int added;
    } cases[] = {
        {"next-page caption", u"下一页"_s, 0},
        {"caption inside text", u"上一页 1 2 下一页 >"_s, 0},
        {"other text", u"末页"_s, 10},
        {"blank", u" "_s, 10},
        {"empty", u""_s, 0},
    };
    for (const auto& c : cases) {
        primarySlot().deadTicks = 1;
        primarySends(u"checkPageEnd"_s, {c.text});
        EXPECT_EQ(primarySlot().deadTicks, 1 + c.added) << c.name;
    }
}

TEST_F(MessageRules, SetSearchAreaDropsAreasWithoutLongitude) {
    selectSource(SourceId::Amap); // the areas go to the source that searches by area
    amap().setReloadTick(tickCount());
    primarySlot().step = AmapDriver::AreaListWanted; // the job asks for its areas
    amap().tick();
    // The list is emptied after the tick so that only the areas sent below end up in it.
    amap().searchAreas().clear();
    // Only a longitude of exactly NaN drops an area; lowercase nan, a latitude of NaN and NA as
    // the second text are kept. A message with four texts is dropped. Kept areas are stored as
    // their five texts joined by @.
    primarySends(u"setSearchArea"_s, {u"北京市"_s, u"朝阳区"_s, u"望京"_s, u"NaN"_s, u"39.9"_s});
    primarySends(u"setSearchArea"_s, {u"北京市"_s, u"NA"_s, u"国贸"_s, u"116.4"_s, u"NaN"_s});
    primarySends(u"setSearchArea"_s, {u"北京市"_s, u"朝阳区"_s, u"三里屯"_s, u"nan"_s, u"1"_s});
    primarySends(u"setSearchArea"_s, {u"北京市"_s, u"朝阳区"_s, u"缺纬度"_s, u"116.4"_s});
    EXPECT_EQ(amap().searchAreas(),
              (QStringList{u"北京市@NA@国贸@116.4@NaN"_s, u"北京市@朝阳区@三里屯@nan@1"_s}));
}

// setDataRow adds a record without touching the step, which stays at -2. It notes the title in the
// sending window's slot and sets that slot's retries to 0.
TEST_F(MessageRules, RecordsTakeCityAndKeywordFromTheWindowsSlot) {
    primarySlot().step = -2;
    primarySlot().pageRetries = 3;
    secondarySlot().pageRetries = 4;
    primarySends(u"setDataRow"_s, {u"甲店"_s, u"13800000001"_s, u"一路1号"_s, u"http://a.test/1"_s,
                                   u"116.1"_s, u"39.1"_s});
    secondarySends(u"setDataRow"_s,
                   {u"乙店"_s, u"13800000002"_s, u"二路2号"_s, QString(), QString(), QString()});
    ASSERT_EQ(recordCount(), 2);
    EXPECT_EQ(primarySlot().step, -2);
    EXPECT_EQ(primarySlot().lastRowTitle, u"甲店"_s);
    EXPECT_EQ(secondarySlot().lastRowTitle, u"乙店"_s);
    EXPECT_EQ(primarySlot().pageRetries, 0);
    EXPECT_EQ(secondarySlot().pageRetries, 0);

    using namespace GridColumn;
    const QStringList first = {cell(1, Title), cell(1, Mobile),  cell(1, Address),
                               cell(1, City),  cell(1, Keyword), cell(1, Coordinates),
                               cell(1, Url)};
    // The keyword cell is the slot's keyword followed by a blank. The coordinates are the fifth
    // and sixth texts joined by a comma, and the fourth text becomes the Url.
    EXPECT_EQ(first, (QStringList{u"甲店"_s, u"13800000001"_s, u"一路1号"_s, u"北京市"_s,
                                  u"餐饮 "_s, u"116.1,39.1"_s, u"http://a.test/1"_s}));
    EXPECT_EQ(cell(2, City), u"上海市"_s);
    EXPECT_EQ(cell(2, Keyword), u"酒店 "_s);
}

// Each case must leave the step, dead ticks, areas, last title and record count as set here. The
// cases cover arguments that are missing or short, a name compared with its case, and list ids,
// page ends and areas that the secondary window ignores.
TEST_F(MessageRules, FaultyOrForeignMessagesChangeNothing) {
    primarySlot().step = 1;
    secondarySlot().step = 1;
    primarySlot().deadTicks = 0;
    amap().searchAreas().clear();
    primarySlot().lastRowTitle = u"before"_s;
    const struct {
        const char* name;
        bool secondary;
        QString message;
        QStringList args;
    } cases[] = {
        {"updateStep without text", false, u"updateStep"_s, {}},
        {"record with five texts",
         false,
         u"setDataRow"_s,
         {u"t"_s, u"13800000009"_s, u"a"_s, u"s"_s, u"1"_s}},
        {"unknown name", false, u"UpdateStep"_s, {u"5"_s}},
        {"secondary list ids", true, u"setListId"_s, {u"x"_s}},
        {"secondary page end", true, u"checkPageEnd"_s, {u"末页"_s}},
        {"secondary area", true, u"setSearchArea"_s, {u"c"_s, u"a"_s, u"n"_s, u"1"_s, u"2"_s}},
        {"secondary record without texts", true, u"setDataRow"_s, {}},
    };
    for (const auto& c : cases) {
        (c.secondary ? static_cast<HiddenBrowser&>(secondary()) : primary())
            .receivePageMessage(c.message, c.args);
        EXPECT_EQ(primarySlot().step, 1) << c.name;
        EXPECT_EQ(secondarySlot().step, 1) << c.name;
        EXPECT_EQ(primarySlot().deadTicks, 0) << c.name;
        EXPECT_TRUE(amap().searchAreas().isEmpty()) << c.name;
        EXPECT_EQ(primarySlot().lastRowTitle, u"before"_s) << c.name;
        EXPECT_EQ(recordCount(), 0) << c.name;
    }
}

} // namespace
