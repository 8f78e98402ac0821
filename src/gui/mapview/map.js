// The map of collected records. The program keeps the points in a spatial index; the page asks
// it through the web channel for what the current view needs (clusters with their counts, and
// single points once zoomed in) whenever the view moves or the program says the points changed
// (mapView.update), and draws the answer to its latest question when it comes. A click on a
// point asks for the record's texts; every text goes into the page as text, never as markup.
var mapView = (function () {
    'use strict';

    var maxZoom = 18;
    var map = L.map('map', { zoomControl: true, maxZoom: maxZoom, minZoom: 2 }).setView([35, 105], 4);
    L.control.scale({ imperial: false }).addTo(map);
    var layer = L.layerGroup().addTo(map);

    // Province and city outlines (chinaOutlines, from outlines.js) lie under the tiles, so they
    // show where there are no tiles: offline, or a tile the server does not have. Only the
    // outlines near the view are on the map (a zoom projects every line on it again), and cities
    // only from the zoom where a province fills a good part of the window.
    var cityZoom = 6;
    map.createPane('outlines').style.zIndex = 150; // below the tiles (200)
    var outlineRenderer = L.canvas({ pane: 'outlines' });
    function outlineSet(areas, style, fromZoom) {
        var group = L.layerGroup().addTo(map);
        var shapes = (areas || []).map(function (area) {
            var lines = area.lines.map(function (flat) {
                var line = new Array(flat.length / 2);
                for (var i = 0; i + 1 < flat.length; i += 2)
                    line[i / 2] = [flat[i], flat[i + 1]];
                return line;
            });
            var polygon = L.polygon(lines, L.extend({
                renderer: outlineRenderer, pane: 'outlines', fill: false, interactive: false,
            }, style));
            polygon.areaName = area.name;
            return { polygon: polygon, bounds: polygon.getBounds() };
        });
        return {
            group: group,
            update: function () {
                var near = map.getBounds().pad(0.5);
                var wanted = map.getZoom() >= fromZoom;
                shapes.forEach(function (shape) {
                    var show = wanted && near.intersects(shape.bounds);
                    if (show && !group.hasLayer(shape.polygon))
                        group.addLayer(shape.polygon);
                    else if (!show && group.hasLayer(shape.polygon))
                        group.removeLayer(shape.polygon);
                });
            },
        };
    }
    var outlines = typeof chinaOutlines === 'undefined' ? { provinces: [], cities: [] } : chinaOutlines;
    var provinceOutlines = outlineSet(outlines.provinces, { color: '#5e6b7d', weight: 1.4 }, 0);
    var cityOutlines = outlineSet(outlines.cities, { color: '#9aa5b4', weight: 0.7, dashArray: '4 3' },
        cityZoom);
    function showOutlines() {
        provinceOutlines.update();
        cityOutlines.update();
    }
    showOutlines();
    var dot = L.divIcon({ className: 'point-dot', iconSize: [12, 12] });
    var popup = L.popup({ maxWidth: 320 });
    var records = null; // the program's point index and record reader, once the channel is up
    var total = 0; // points that pass the filter, as the program last said
    var area = null; // their bounds
    var userMoved = false;
    var fitting = false;
    var finished = false;
    var revision = 0; // counts the program's updates
    var asked = 0; // counts the views asked for
    var drawn = { request: 0, revision: -1, count: 0, clusters: 0 };
    var latencies = []; // milliseconds from asking for a view to drawing it

    new QWebChannel(qt.webChannelTransport, function (channel) {
        records = channel.objects.records;
        records.clustersAnswered.connect(answered);
        refresh();
    });

    map.on('movestart', function () {
        if (!fitting)
            userMoved = true;
    });
    map.on('moveend', function () {
        showOutlines();
        refresh();
    });

    function fitToPoints() {
        if (!area || userMoved)
            return;
        fitting = true;
        if (area.getNorthEast().equals(area.getSouthWest()))
            map.setView(area.getCenter(), 15, { animate: false });
        else
            map.fitBounds(area, { padding: [30, 30], animate: false, maxZoom: 16 });
        fitting = false;
    }

    // Asks for the clusters of the current view. The program computes them on a thread of its
    // own and answers with the request's number; an answer to an earlier request is dropped.
    var question = null; // the latest request: its number, the update it follows, when it left
    function refresh() {
        if (!records)
            return;
        question = { request: ++asked, revision: revision, started: performance.now() };
        var bounds = map.getBounds();
        records.askClusters(question.request, bounds.getSouth(), bounds.getWest(), bounds.getNorth(),
            bounds.getEast(), map.getZoom());
    }

    function answered(request, numbers) {
        if (!question || request !== question.request)
            return;
        draw(numbers || []);
        drawn.request = request;
        drawn.revision = question.revision;
        latencies.push(performance.now() - question.started);
    }

    function clusterIcon(count) {
        var size = count < 100 ? 'small' : count < 1000 ? 'medium' : 'large';
        var inner = document.createElement('div');
        var text = document.createElement('span');
        // Five digits and more in 万, so that the count fits its circle.
        text.textContent = count < 10000 ? String(count) : (count / 10000).toFixed(count < 100000 ? 1 : 0) + '万';
        inner.appendChild(text);
        return L.divIcon({
            html: inner,
            className: 'marker-cluster marker-cluster-' + size,
            iconSize: L.point(40, 40),
        });
    }

    // Points at one position (a building's shops) are put on a small circle around it, so that
    // each can be clicked.
    function spreadPositions(points) {
        var groups = {};
        points.forEach(function (point) {
            var key = point.lat + ',' + point.lng;
            (groups[key] = groups[key] || []).push(point);
        });
        Object.keys(groups).forEach(function (key) {
            var group = groups[key];
            if (group.length < 2)
                return;
            var centre = map.latLngToLayerPoint(group[0].position);
            var radius = 10 + 2 * group.length;
            group.forEach(function (point, i) {
                var angle = (2 * Math.PI * i) / group.length;
                point.position = map.layerPointToLatLng(
                    centre.add(L.point(radius * Math.cos(angle), radius * Math.sin(angle))));
            });
        });
    }

    // numbers: latitude, longitude, count, record id (0 for a cluster), repeated.
    function draw(numbers) {
        layer.clearLayers();
        var count = 0;
        var clusters = 0;
        var singles = [];
        for (var i = 0; i + 3 < numbers.length; i += 4) {
            var position = L.latLng(numbers[i], numbers[i + 1]);
            var n = numbers[i + 2];
            count += n;
            if (numbers[i + 3] !== 0) {
                singles.push({ lat: numbers[i], lng: numbers[i + 1], position: position, id: numbers[i + 3] });
                continue;
            }
            ++clusters;
            var cluster = L.marker(position, { icon: clusterIcon(n) });
            cluster.on('click', function (event) {
                map.setView(event.target.getLatLng(), Math.min(map.getZoom() + 2, maxZoom));
            });
            layer.addLayer(cluster);
        }
        spreadPositions(singles);
        singles.forEach(function (point) {
            var marker = L.marker(point.position, { icon: dot });
            marker.recordId = point.id;
            marker.on('click', function () {
                showPopup(point.id, marker.getLatLng());
            });
            layer.addLayer(marker);
        });
        drawn.count = count;
        drawn.clusters = clusters;
    }

    function textLine(label, text) {
        var line = document.createElement('div');
        var caption = document.createElement('span');
        caption.className = 'label';
        caption.textContent = label;
        line.appendChild(caption);
        line.appendChild(document.createTextNode(text));
        return line;
    }

    function popupContent(record) {
        var box = document.createElement('div');
        box.className = 'record-popup';
        var title = document.createElement('div');
        title.className = 'title';
        title.textContent = record.title;
        box.appendChild(title);
        if (record.mobile)
            box.appendChild(textLine('手机：', record.mobile));
        if (record.phone)
            box.appendChild(textLine('座机：', record.phone));
        if (record.address)
            box.appendChild(textLine('地址：', record.address));
        return box;
    }

    // Opens the record's popup at the position, or at the record's own when none is given.
    function showPopup(id, position, zoomIn) {
        if (!records)
            return;
        records.record(id, function (record) {
            if (!record || record.title === undefined)
                return; // the record was cleared meanwhile
            var at = position || (record.lat !== undefined ? L.latLng(record.lat, record.lng) : null);
            if (!at)
                return;
            if (zoomIn)
                map.setView(at, maxZoom, { animate: false });
            popup.setLatLng(at).setContent(popupContent(record)).openOn(map);
        });
    }

    return {
        // Shows the tile layer of the address template; without one (or when its server cannot
        // be reached) the points lie on the plain background.
        start: function (config) {
            if (config.tiles) {
                var tiles = L.tileLayer(config.tiles, { maxZoom: maxZoom, attribution: '' });
                tiles.on('tileerror', function (event) {
                    event.tile.style.visibility = 'hidden';
                });
                tiles.addTo(map);
            }
            return true;
        },
        // The program's points changed: state.count points pass the filter within
        // state.bounds ([south, west, north, east], null without points); state.finished once
        // every stored record is read; state.refit after a filter change or a clear.
        update: function (state) {
            ++revision;
            total = state.count;
            finished = !!state.finished;
            area = state.bounds ? L.latLngBounds([state.bounds[0], state.bounds[1]],
                [state.bounds[2], state.bounds[3]]) : null;
            if (state.refit) {
                userMoved = false;
                map.closePopup();
            }
            fitToPoints();
            refresh();
            return total;
        },
        count: function () {
            return total;
        },
        finished: function () {
            return finished;
        },
        // The view drawn answers the program's latest update and the latest move.
        ready: function () {
            return drawn.request === asked && drawn.revision === revision;
        },
        // Points counted in the clusters and single points drawn, and how many clusters.
        drawnCount: function () {
            return drawn.count;
        },
        drawnClusters: function () {
            return drawn.clusters;
        },
        zoom: function () {
            return map.getZoom();
        },
        // Outlines on the map now: how many provinces and cities, and the cities' names.
        outlinesShown: function () {
            var names = function (set) {
                return set.group.getLayers().map(function (polygon) {
                    return polygon.areaName;
                });
            };
            var cities = names(cityOutlines);
            return { provinces: names(provinceOutlines).length, cities: cities.length, cityNames: cities };
        },
        moveTo: function (lat, lng, zoom) {
            map.setView([lat, lng], zoom, { animate: false });
            return true;
        },
        latencies: function () {
            return latencies;
        },
        // Opens the popup of one record at its position, zoomed in all the way.
        openPopup: function (id) {
            if (!records)
                return false;
            showPopup(id, null, true);
            return true;
        },
        popupText: function () {
            var content = document.querySelector('.leaflet-popup-content');
            return content ? content.textContent : '';
        },
        popupElementCount: function () {
            var content = document.querySelector('.leaflet-popup-content .record-popup');
            return content ? content.querySelectorAll('*').length : -1;
        },
    };
})();
