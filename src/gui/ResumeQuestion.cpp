/*
 * Asks whether a run with unfinished jobs continues: with a count of zero or less nothing is
 * asked; otherwise yes resumes the run and no discards it.
 */
#include "gui/ResumeQuestion.h"

#include "core/RunController.h"

void offerToResume(RunController& control, const std::function<bool(const QString&)>& ask) {
    const int unfinished = control.unfinishedJobCount();
    if (unfinished <= 0)
        return;
    if (ask(resumeQuestion(unfinished)))
        control.resume();
    else
        control.discardUnfinishedRun();
}

QString resumeQuestion(int unfinishedJobs) {
    return QStringLiteral("上次采集还有 %1 个任务没有完成，是否继续采集？").arg(unfinishedJobs);
}
