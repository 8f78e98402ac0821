// The map of collected records. The program hands over positions in chunks of numbers
// (mapView.addPoints) and answers a click with the record's texts through the web channel;
// every text goes into the page as text, never as markup.
var mapView = (function () {
    'use strict';

    var map = L.map('map', { zoomControl: true, maxZoom: 18, minZoom: 2 }).setView([35, 105], 4);
    L.control.scale({ imperial: false }).addTo(map);
    var cluster = L.markerClusterGroup({ showCoverageOnHover: false, maxClusterRadius: 60 });
    map.addLayer(cluster);
    var dot = L.divIcon({ className: 'point-dot', iconSize: [12, 12] });
    var popup = L.popup({ maxWidth: 320 });
    var records = null; // the program's record reader, once the channel is up
    var shown = 0;
    var area = null; // bounds of every point handed over since the last clear
    var userMoved = false;
    var fitting = false;
    var finished = false;

    new QWebChannel(qt.webChannelTransport, function (channel) {
        records = channel.objects.records;
    });

    map.on('movestart', function () {
        if (!fitting)
            userMoved = true;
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

    function showPopup(marker) {
        if (!records)
            return;
        records.record(marker.recordId, function (record) {
            if (!record || record.title === undefined)
                return; // the record was cleared meanwhile
            popup.setLatLng(marker.getLatLng()).setContent(popupContent(record)).openOn(map);
        });
    }

    cluster.on('click', function (event) {
        showPopup(event.layer);
    });

    function findMarker(id) {
        var found = null;
        cluster.eachLayer(function (marker) {
            if (marker.recordId === id)
                found = marker;
        });
        return found;
    }

    return {
        // Shows the tile layer of the address template; without one (or when its server cannot
        // be reached) the points lie on the plain background.
        start: function (config) {
            if (config.tiles) {
                var tiles = L.tileLayer(config.tiles, { maxZoom: 18, attribution: '' });
                tiles.on('tileerror', function (event) {
                    event.tile.style.visibility = 'hidden';
                });
                tiles.addTo(map);
            }
            return true;
        },
        // points: id, latitude, longitude, id, latitude, longitude, ...
        addPoints: function (points) {
            var markers = new Array(points.length / 3);
            for (var i = 0, k = 0; i + 2 < points.length; i += 3, ++k) {
                var position = L.latLng(points[i + 1], points[i + 2]);
                var marker = L.marker(position, { icon: dot });
                marker.recordId = points[i];
                markers[k] = marker;
                if (area)
                    area.extend(position);
                else
                    area = L.latLngBounds(position, position);
            }
            var first = shown === 0;
            cluster.addLayers(markers);
            shown += markers.length;
            if (first)
                fitToPoints();
            return shown;
        },
        // The program has handed over every point of the current pass.
        finish: function () {
            finished = true;
            fitToPoints();
            return shown;
        },
        clear: function () {
            cluster.clearLayers();
            map.closePopup();
            shown = 0;
            area = null;
            userMoved = false;
            finished = false;
            return true;
        },
        count: function () {
            return shown;
        },
        finished: function () {
            return finished;
        },
        // Opens the popup of one record, zooming in until its marker is out of its cluster.
        openPopup: function (id) {
            var marker = findMarker(id);
            if (!marker)
                return false;
            cluster.zoomToShowLayer(marker, function () {
                showPopup(marker);
            });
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
