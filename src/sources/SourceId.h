#pragma once

// The map sources, numbered as the window lists them and as the job queue tags its jobs.
enum class SourceId : int {
    Amap = 1,
    Map360 = 2,
    Baidu = 3,
    Sogou = 4,
    Tencent = 5,
    Mapbar = 6,
    Tianditu = 7,
};
