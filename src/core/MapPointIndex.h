#pragma once

#include "records/GeoConversion.h"

#include <QtGlobal>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// The map's points in a spatial index that answers what a view needs at a zoom: clusters with
// their counts, and single points once there are few enough. Positions are kept as Web Mercator
// coordinates of 32 bits per axis, interleaved into one 64-bit Z-order key; the points of every
// square cell of the quadtree over the world are then one run of consecutive keys, so a cell's
// count comes from binary searches and its centre of mass from sums kept per block of keys.
// A view at zoom z is answered with the cells of level z + 2 (64 pixels wide) that it covers:
// a few hundred cells, whatever the number of points, found by descending the quadtree through
// the nodes that hold points; clusters of neighbouring cells that would overlap are joined.
//
// Points come in batches. Each batch becomes a sorted run; runs of a similar size are merged,
// so adding n points costs O(n log n) in all and no batch rebuilds everything.
//
// Every point has a tag (the caller's number for its source and keyword); a filter says which
// tags count, and changing it rebuilds the runs' filtered keys in one linear pass.
//
// A run's points and its filtered keys are never changed once made: adding, merging and
// filtering make new ones. A Snapshot shares those of the moment it was taken, so another thread
// can answer views from it while the owner goes on adding points.
class MapPointIndex {
    struct Run;

public:
    struct Entry {
        qint64 id = 0;
        LngLat position;
        quint32 tag = 0;
    };
    struct Bounds {
        double south = 0;
        double west = 0;
        double north = 0;
        double east = 0;
    };
    struct Cluster {
        LngLat position; // the single point, or the centre of mass of the cell's points
        qint64 count = 0;
        qint64 id = 0; // the point's record when count is 1
    };

    // The points and filter of one moment, read-only; safe to use on another thread while the
    // index changes. It keeps the memory of the runs it shares until it goes.
    class Snapshot {
    public:
        Snapshot();
        ~Snapshot();
        Snapshot(const Snapshot&);
        Snapshot(Snapshot&&) noexcept;
        Snapshot& operator=(const Snapshot&);
        Snapshot& operator=(Snapshot&&) noexcept;

        // Points that pass the filter.
        qint64 size() const;
        // See MapPointIndex::clusters.
        std::vector<Cluster> clusters(const Bounds& view, int zoom, int pointZoom) const;

    private:
        friend class MapPointIndex;
        std::vector<Run> m_runs;
    };

    MapPointIndex();
    ~MapPointIndex();

    void add(std::vector<Entry> batch);
    void clear();

    // allowed[tag] says whether points of that tag count; tags past its end do not. Without a
    // filter every point counts. Only a change for tags that already have points rebuilds.
    void setFilter(std::optional<std::vector<bool>> allowed);

    // Points that pass the filter.
    qint64 size() const;
    // Every point held.
    qint64 totalSize() const;
    // The smallest rectangle holding every point that passes the filter.
    std::optional<Bounds> bounds() const;

    // The clusters of the cells of the view at the zoom. At pointZoom and above a cell of at
    // most maxSpread points gives each point on its own. Every point of the view counts in
    // exactly one cluster.
    static constexpr int kMaxSpread = 64;
    // Clusters of neighbouring cells whose centres lie closer than this (in cell widths) are
    // shown as one.
    static constexpr double kJoinDistance = 0.7;
    std::vector<Cluster> clusters(const Bounds& view, int zoom, int pointZoom) const;

    Snapshot snapshot() const;

private:
    void mergeTail();
    void refilter(Run& run) const;
    bool counts(quint32 tag) const;

    std::vector<Run> m_runs;
    std::optional<std::vector<bool>> m_allowed;
};
