#pragma once

#include <QString>

// What the program start tells the user when the last update's replacement script could not put
// the staged program in place (it left its marker beside the program); "" when there is nothing
// to tell. The marker is removed, so the notice is given once; the staged program stays in
// Temp/ for a later update.
QString takeUnappliedUpdateNotice(const QString& ownExecutable);
