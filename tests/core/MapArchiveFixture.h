#pragma once

#include "store/DatabaseTables.h"
#include "store/RecordArchive.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

// A fresh archive in a temporary folder, for the tests of the map's reading.
class MapArchiveFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        m_db = QDir(m_folder.path()).filePath(QStringLiteral("dwz.db"));
        DatabaseTables::create(m_db);
        m_archive = std::make_unique<RecordArchive>(m_db);
    }

    QTemporaryDir m_folder;
    QString m_db;
    std::unique_ptr<RecordArchive> m_archive;
};
