#pragma once

#include <QString>

// The edition this build carries; other editions are "mirevo" and "pondara".
QString editionId();

// Brand and contact texts shown in the title bar and the contact tab.
QString productDisplayName();
QString contactPhone();
QString contactEmail();
// Paths on the program's web site (the "site" base address).
QString userManualPath();
QString keyTutorialPath();
