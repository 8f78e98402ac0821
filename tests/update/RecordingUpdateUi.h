/*
 * Implements UpdateUi for tests: shown texts are appended to hints, messages and prompts,
 * questions are answered from answerContinue and ftpPassword, and progress is reduced to the last
 * maximum and the highest position seen.
 */
#pragma once

#include "update/UpdateUi.h"

#include <QCoreApplication>
#include <QStringList>

// Records what an update run shows and answers its questions as told.
class RecordingUpdateUi : public UpdateUi {
public:
    QStringList hints;
    QStringList messages;
    QStringList prompts;
    QStringList openedPrograms;
    int passwordQuestions = 0;
    bool answerContinue = false;
    QString ftpPassword;
    qint64 maximum = 0;
    qint64 highestPosition = 0;

    void showHint(const QString& text) override { hints << text; }
    void setProgressMaximum(qint64 value) override { maximum = value; }
    // Only the peak is kept, so a test can check how far progress got even if positions go back.
    void setProgressPosition(qint64 value) override {
        highestPosition = qMax(highestPosition, value);
    }
    // Lets queued events run while an update waits.
    void processEvents() override { QCoreApplication::processEvents(); }
    void showMessage(const QString& text, Icon) override { messages << text; }
    bool askToContinue(const QString& text) override {
        prompts << text;
        return answerContinue;
    }
    QString askFtpPassword() override {
        ++passwordQuestions;
        return ftpPassword;
    }
    void openProgram(const QString& path) override { openedPrograms << path; }
};
