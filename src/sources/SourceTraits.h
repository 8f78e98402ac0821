#pragma once

#include "sources/SourceId.h"

// What the run controller and the shared driver mechanism need to know of a source.
struct SourceTraits {
    SourceId id = SourceId::Baidu;
    // Pace of the run timer while the source runs.
    int tickIntervalMs = 1800;
    // Cities are queued once per district (county level on request).
    bool expandsDistricts = false;
    // The source can search a rectangle of the map, so a run can split a city's search into
    // areas past the service's cap.
    bool searchesAreas = false;
    // Job slots worked at once: 2 when the secondary window works the queue too.
    int slotCount = 1;

    // How a typed city line becomes a city of the run; picker cities come without province
    // names for every rule but Trimmed.
    enum class CityInput { Trimmed, BlanksRemoved, CityName } cityInput = CityInput::Trimmed;
    // The run needs the service key of the settings.
    bool needsServiceKey = false;
    // The source works through pages in the hidden browser windows; the sources that fetch
    // from a web service themselves run without any browser.
    bool usesBrowser = true;

    // Load-end reactions in the windows: the script library into the main frame, and keeping
    // the page's own `$` in the frame that finished loading.
    bool injectsLibraryOnLoad = false;
    bool keepsPageDollarOnLoad = false;

    // The title watchdog finishes a dead job (else the driver reacts itself).
    bool titleWatchdogEndsJob = true;
    // Every arriving record counts as progress of the primary job.
    bool recordsKeepJobAlive = false;
};
