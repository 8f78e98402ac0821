#pragma once

#include <QString>

#include <functional>

class RunController;

// At program start: when dwz.db holds a run with jobs that are not finished, asks whether to
// continue it. Yes continues the run; no forgets its resume record and leaves the queue and the
// records as they are. ask shows the question and returns true for yes.
void offerToResume(RunController& control, const std::function<bool(const QString&)>& ask);

QString resumeQuestion(int unfinishedJobs);
