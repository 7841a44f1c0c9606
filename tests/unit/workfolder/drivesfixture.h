#pragma once

#include "base/platform/drivemap.h"
#include "base/workfolder/workfolder.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <memory>

// Drives of the test's own: each letter mapped to a fresh temporary folder, all unmapped
// again afterwards, and no work folder in use.
class DrivesFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (char letter = 'A'; letter <= 'Z'; ++letter)
            platform::DriveMap::unmap(QLatin1Char(letter));
        WorkFolder.set(QString());
    }
    void TearDown() override
    {
        for (const auto &entry : m_drives)
            platform::DriveMap::unmap(QLatin1Char(entry.first));
        WorkFolder.set(QString());
    }

    // Maps the letter to a temporary folder; answers its root.
    QString mapDrive(char letter)
    {
        auto dir = std::make_unique<QTemporaryDir>();
        const QString root = dir->path();
        QString error;
        EXPECT_TRUE(platform::DriveMap::map(QLatin1Char(letter), root, &error)) << error.toStdString();
        m_drives[letter] = std::move(dir);
        return root;
    }

    // Maps the letter and creates the work folder on it; answers the work folder.
    QString workFolderOn(char letter)
    {
        mapDrive(letter);
        const QString folder = WorkFolderOnDrive(QLatin1Char(letter));
        EXPECT_TRUE(QDir().mkpath(folder));
        return folder;
    }

private:
    std::map<char, std::unique_ptr<QTemporaryDir>> m_drives;
};
