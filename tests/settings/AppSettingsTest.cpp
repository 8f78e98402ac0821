/*
 * Tests AppSettings, which loads and saves the dedup rule and keys in an ini file under a working
 * folder. Each test uses a fresh temporary folder. writeIniIn prepares a file with CRLF lines, and
 * iniBytes reads back what save wrote. The tests show that save needs a prior load, that setters
 * change only memory until save, and that a key typed before load wins over the file's key. They
 * also show that spent keys are written with their day.
 */
#include "settings/AppSettings.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using DedupMode = AppSettings::DedupMode;

namespace {

void writeIniIn(const QString& workingFolder, const QByteArray& text) {
    // The app folder must exist before the file can be opened for writing.
    QDir(workingFolder).mkpath(u"app"_s);
    QFile file(AppSettings::iniPathIn(workingFolder));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

class AppSettingsTest : public ::testing::Test {
protected:
    QString iniPath() const { return AppSettings::iniPathIn(m_dir.path()); }

    QByteArray iniBytes() const {
        QFile file(iniPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Each fixture gets its own temporary folder, removed when the test ends.
    QTemporaryDir m_dir;
    AppSettings m_settings;
};

} // namespace

TEST_F(AppSettingsTest, NoFileGivesDefaultsAndCreatesTheAppFolder) {
    m_settings.load(m_dir.path());
    EXPECT_EQ(m_settings.dedupMode(), DedupMode::AllFields);
    EXPECT_TRUE(m_settings.key().isEmpty());
    EXPECT_TRUE(QDir(m_dir.filePath(u"app"_s)).exists());
    // Load creates the folder but does not write the file; only save does.
    EXPECT_FALSE(QFile::exists(iniPath()));
}

TEST_F(AppSettingsTest, OnlyRuleOneSelectsTheAllFieldsRule) {
    // Numeric values other than 1 select the phone rule. A value that does not parse as a number,
    // or an empty one, gives the all-fields rule.
    const struct {
        const char* value;
        DedupMode expected;
    } rows[] = {
        {"1", DedupMode::AllFields}, {"2", DedupMode::Phone},  {"0", DedupMode::Phone},
        {"7", DedupMode::Phone},     {"-1", DedupMode::Phone}, {"x", DedupMode::AllFields},
        {"", DedupMode::AllFields},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        // A folder per row: QSettings caches a file it has read within the same second.
        QTemporaryDir rowDir;
        // Lines end in CRLF, and the rule sits in section A under quchongType.
        writeIniIn(rowDir.path(), QByteArray("[A]\r\nquchongType=") + row.value + "\r\n");
        AppSettings settings;
        settings.load(rowDir.path());
        EXPECT_EQ(settings.dedupMode(), row.expected);
        EXPECT_EQ(settings.phoneDedup(), row.expected == DedupMode::Phone);
    }
}

TEST_F(AppSettingsTest, KeyIsReadOnlyIntoAnEmptyKey) {
    // The key lives in section B as qqKey.
    writeIniIn(m_dir.path(), "[A]\r\nquchongType=2\r\n[B]\r\nqqKey=ABCDE-FGHIJ\r\n");
    m_settings.load(m_dir.path());
    EXPECT_EQ(m_settings.key(), u"ABCDE-FGHIJ"_s);

    AppSettings typedFirst;
    typedFirst.setKey(u"TYPED"_s);
    // A key set before load survives it, while the rule is still taken from the file.
    typedFirst.load(m_dir.path());
    EXPECT_EQ(typedFirst.key(), u"TYPED"_s);
    EXPECT_TRUE(typedFirst.phoneDedup());
}

TEST_F(AppSettingsTest, SaveWritesTrimmedKeyAndRuleNumber) {
    m_settings.load(m_dir.path());
    // The saved key is trimmed of blanks and the tab, and the rule is written as 2 for phone and 1
    // for all fields.
    m_settings.setKey(u"  QH3MN-WP8XA \t"_s);
    m_settings.setDedupMode(DedupMode::Phone);
    ASSERT_TRUE(m_settings.save());
    EXPECT_TRUE(iniBytes().contains("qqKey=QH3MN-WP8XA\n")) << iniBytes().constData();
    EXPECT_TRUE(iniBytes().contains("quchongType=2\n")) << iniBytes().constData();
    EXPECT_EQ(m_settings.key(), u"  QH3MN-WP8XA \t"_s) << "the live key keeps what was typed";

    m_settings.setDedupMode(DedupMode::AllFields);
    ASSERT_TRUE(m_settings.save());
    EXPECT_TRUE(iniBytes().contains("quchongType=1\n")) << iniBytes().constData();

    AppSettings reloaded;
    reloaded.load(m_dir.path());
    EXPECT_EQ(reloaded.key(), u"QH3MN-WP8XA"_s);
    EXPECT_EQ(reloaded.dedupMode(), DedupMode::AllFields);
}

// Several keys, one a line: the file keeps them all and the first also alone, which is what an
// earlier version reads and writes.
TEST_F(AppSettingsTest, SeveralKeysKeepTheFirstWhereEarlierVersionsReadIt) {
    m_settings.load(m_dir.path());
    // Lines are trimmed, blank lines are dropped and a repeated key is kept once in first-seen
    // order, so this text yields three keys.
    m_settings.setKey(u" KEY-A \n\nKEY-B\r\nKEY-A\nKEY-C"_s);
    EXPECT_EQ(m_settings.keys(), (QStringList{u"KEY-A"_s, u"KEY-B"_s, u"KEY-C"_s}));
    ASSERT_TRUE(m_settings.save());
    EXPECT_TRUE(iniBytes().contains("qqKey=KEY-A\n")) << iniBytes().constData();
    AppSettings reloaded;
    reloaded.load(m_dir.path());
    EXPECT_EQ(reloaded.keys(), m_settings.keys());

    // With a qqKeys list present, qqKey takes the place of the list's first entry and the rest
    // follow in order. A list holding only that key gives one key, not two.
    const struct {
        const char* name;
        QByteArray section;
        QStringList keys;
    } files[] = {
        {"a file of an earlier version", "qqKey=OLD-1\r\n", {u"OLD-1"_s}},
        {"an earlier version changed the first key", "qqKey=NEW-1\r\nqqKeys=OLD-1, K-2, K-3\r\n",
         {u"NEW-1"_s, u"K-2"_s, u"K-3"_s}},
        {"one key in the list", "qqKey=K-1\r\nqqKeys=K-1\r\n", {u"K-1"_s}},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        QTemporaryDir dir;
        writeIniIn(dir.path(), "[B]\r\n" + file.section);
        AppSettings settings;
        settings.load(dir.path());
        EXPECT_EQ(settings.keys(), file.keys);
    }
}

// A spent key is written at once, with its day; marks of an earlier day go with the next mark,
// and saving the dialog's settings keeps them.
TEST_F(AppSettingsTest, SpentKeysAreKeptWithTheirDay) {
    const QDate today(2026, 12, 14);
    m_settings.load(m_dir.path());
    m_settings.setKey(u"K-1\nK-2"_s);
    // Marking K-2 twice on the same day leaves one entry, and the mark for today drops K-1's mark
    // from the day before.
    ASSERT_TRUE(m_settings.markKeySpent(u"K-1"_s, today.addDays(-1)));
    ASSERT_TRUE(m_settings.markKeySpent(u"K-2"_s, today));
    ASSERT_TRUE(m_settings.markKeySpent(u"K-2"_s, today));
    ASSERT_TRUE(m_settings.save());

    AppSettings reloaded;
    reloaded.load(m_dir.path());
    EXPECT_EQ(reloaded.keysSpentOn(today), QStringList{u"K-2"_s});
    EXPECT_TRUE(reloaded.keysSpentOn(today.addDays(-1)).isEmpty()) << "yesterday's mark is gone";
    EXPECT_TRUE(reloaded.keysSpentOn(today.addDays(1)).isEmpty());

    // The tool keeps marks in its workspace without taking that file's keys or rule.
    AppSettings tool;
    tool.setKey(u"K-9"_s);
    // This object never calls load: loadSpentKeys alone is enough to read the marks.
    tool.loadSpentKeys(m_dir.path());
    EXPECT_EQ(tool.keysSpentOn(today), QStringList{u"K-2"_s});
    EXPECT_EQ(tool.keys(), QStringList{u"K-9"_s});
}

TEST_F(AppSettingsTest, EmptyKeyIsSavedAsAnEmptyValue) {
    m_settings.load(m_dir.path());
    m_settings.setKey(u"   "_s);
    ASSERT_TRUE(m_settings.save());
    // A blank-only key trims to empty and is still written as an empty qqKey entry.
    EXPECT_TRUE(iniBytes().contains("qqKey=\n")) << iniBytes().constData();
}

TEST_F(AppSettingsTest, ChangesWithoutSaveLeaveTheFile) {
    m_settings.load(m_dir.path());
    ASSERT_TRUE(m_settings.save());
    const QByteArray saved = iniBytes();
    m_settings.setDedupMode(DedupMode::Phone);
    m_settings.setKey(u"NEW-KEY"_s);
    // The file keeps the bytes of the last save, while the getters already show the new values.
    EXPECT_EQ(iniBytes(), saved);
    EXPECT_TRUE(m_settings.phoneDedup());
}

TEST_F(AppSettingsTest, ChangedIsSignalledForRealChangesOnly) {
    QSignalSpy changed(&m_settings, &AppSettings::changed);
    // Setting the values a fresh object already has, the all-fields rule and an empty key, emits
    // nothing.
    m_settings.setDedupMode(DedupMode::AllFields);
    m_settings.setKey(QString());
    EXPECT_EQ(changed.count(), 0);
    m_settings.setDedupMode(DedupMode::Phone);
    m_settings.setKey(AppSettings::defaultKey());
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(m_settings.trimmedKey(), u"QH3MN-WP8XA-LC2TJ-RG5YE-NB9UK-SZ6QD"_s);
}

TEST_F(AppSettingsTest, SaveFailsWithoutLoadOrWritableFile) {
    // Save returns false before any load, and again when a folder sits at the file's path.
    EXPECT_FALSE(m_settings.save());
    m_settings.load(m_dir.path());
    QDir(m_dir.path()).mkpath(u"app/app.ini"_s); // a folder where the file should be
    EXPECT_FALSE(m_settings.save());
}
