/* Imitation of the map JavaScript API loader: defines window.AMap with LngLat, service, plugin
   and Bounds and, once loaded through service or plugin, PlaceSearch and DistrictSearch. The searches ask
   the simulator's web service endpoints and answer their callbacks asynchronously. */
(function () {
  "use strict";
  var config = __MAPSIM_CONFIG__;

  function queryText(params) {
    var parts = [];
    Object.keys(params).forEach(function (name) {
      var value = params[name];
      if (value !== undefined && value !== null && value !== "") {
        parts.push(encodeURIComponent(name) + "=" + encodeURIComponent(String(value)));
      }
    });
    parts.push("key=" + encodeURIComponent(config.key));
    return parts.join("&");
  }

  /* Hands the parsed answer, or null on any failure, to done. */
  function fetchJson(path, params, done) {
    var xhr = new XMLHttpRequest();
    xhr.open("GET", config.base + path + "?" + queryText(params), true);
    xhr.timeout = 10000;
    xhr.onload = function () {
      var data = null;
      if (xhr.status === 200) {
        try { data = JSON.parse(xhr.responseText); } catch (e) { data = null; }
      }
      done(data);
    };
    xhr.onerror = function () { done(null); };
    xhr.ontimeout = function () { done(null); };
    xhr.send();
  }

  function LngLat(lng, lat) {
    this.lng = Number(lng);
    this.lat = Number(lat);
  }
  LngLat.prototype.getLng = function () { return this.lng; };
  LngLat.prototype.getLat = function () { return this.lat; };
  LngLat.prototype.toString = function () { return this.lng + "," + this.lat; };

  /* A rectangle by its south-west and north-east corners (AMap.LngLat, or [lng, lat]). */
  function Bounds(southWest, northEast) {
    this.southWest = toLngLat(southWest);
    this.northEast = toLngLat(northEast);
  }
  Bounds.prototype.getSouthWest = function () { return this.southWest; };
  Bounds.prototype.getNorthEast = function () { return this.northEast; };
  Bounds.prototype.contains = function (point) {
    var p = toLngLat(point);
    return p.lng >= this.southWest.lng && p.lng <= this.northEast.lng &&
      p.lat >= this.southWest.lat && p.lat <= this.northEast.lat;
  };

  function parseLngLat(text) {
    var parts = String(text || "").split(",");
    return new LngLat(parseFloat(parts[0]), parseFloat(parts[1]));
  }

  function toLngLat(value) {
    if (value instanceof LngLat) { return value; }
    if (Array.isArray(value)) { return new LngLat(value[0], value[1]); }
    return new LngLat(value.lng, value.lat);
  }

  /* On failure the callback gets status "error" and the error info text as result. */
  function failed(data, callback) {
    if (data && data.status === "1") { return false; }
    callback("error", data && data.info ? data.info : "NETWORK_ERROR");
    return true;
  }

  function toPoi(p) {
    return {
      id: p.id, name: p.name, type: p.type, tel: p.tel, address: p.address,
      location: parseLngLat(p.location), pname: p.pname, cityname: p.cityname,
      adname: p.adname, adcode: p.adcode
    };
  }

  function PlaceSearch(options) {
    options = options || {};
    this.options = {
      pageSize: options.pageSize || 10, pageIndex: options.pageIndex || 1,
      city: options.city || "", citylimit: !!options.citylimit,
      extensions: options.extensions || "base", type: options.type || ""
    };
  }
  PlaceSearch.prototype.setPageIndex = function (i) { this.options.pageIndex = i; };
  PlaceSearch.prototype.setPageSize = function (n) { this.options.pageSize = n; };
  PlaceSearch.prototype.setCity = function (city) { this.options.city = city; };
  PlaceSearch.prototype.setCityLimit = function (on) { this.options.citylimit = !!on; };
  PlaceSearch.prototype.setType = function (type) { this.options.type = type; };

  /* Copies the paging options now: the answer arrives after the caller may have changed them. */
  PlaceSearch.prototype.answer = function (callback) {
    var pageIndex = this.options.pageIndex;
    var pageSize = this.options.pageSize;
    return function (data) {
      if (failed(data, callback)) { return; }
      var count = parseInt(data.count, 10) || 0;
      callback(count > 0 ? "complete" : "no_data", {
        info: "OK",
        poiList: { pois: (data.pois || []).map(toPoi), count: count, pageIndex: pageIndex, pageSize: pageSize }
      });
    };
  };
  PlaceSearch.prototype.paging = function () {
    return { offset: this.options.pageSize, page: this.options.pageIndex, extensions: this.options.extensions };
  };
  PlaceSearch.prototype.search = function (keyword, callback) {
    var params = this.paging();
    params.keywords = keyword;
    params.city = this.options.city;
    params.citylimit = this.options.citylimit;
    params.types = this.options.type;
    fetchJson("/v3/place/text", params, this.answer(callback));
  };
  PlaceSearch.prototype.searchNearBy = function (keyword, center, radius, callback) {
    var centre = toLngLat(center);
    var params = this.paging();
    params.keywords = keyword;
    params.location = centre.lng + "," + centre.lat;
    params.radius = radius;
    fetchJson("/v3/place/around", params, this.answer(callback));
  };
  /* The places inside a rectangle, paged as search pages; bounds is an AMap.Bounds. */
  PlaceSearch.prototype.searchInBounds = function (keyword, bounds, callback) {
    var southWest = bounds && bounds.getSouthWest ? bounds.getSouthWest() : null;
    var northEast = bounds && bounds.getNorthEast ? bounds.getNorthEast() : null;
    var params = this.paging();
    params.keywords = keyword;
    params.polygon = southWest && northEast
      ? southWest.lng + "," + southWest.lat + "|" + northEast.lng + "," + northEast.lat : "";
    fetchJson("/v3/place/polygon", params, this.answer(callback));
  };

  function toDistrict(d) {
    var district = { name: d.name, level: d.level, adcode: d.adcode, center: parseLngLat(d.center) };
    if (d.districts && d.districts.length) { district.districtList = d.districts.map(toDistrict); }
    return district;
  }

  function DistrictSearch(options) {
    options = options || {};
    this.options = {
      level: options.level || "", extensions: options.extensions || "base",
      subdistrict: options.subdistrict === undefined ? 1 : options.subdistrict
    };
  }
  DistrictSearch.prototype.setLevel = function (level) { this.options.level = level; };
  DistrictSearch.prototype.setSubdistrict = function (n) { this.options.subdistrict = n; };
  DistrictSearch.prototype.search = function (keyword, callback) {
    var o = this.options;
    fetchJson("/v3/config/district",
      { keywords: keyword, subdistrict: o.subdistrict, level: o.level, extensions: o.extensions },
      function (data) {
        if (failed(data, callback)) { return; }
        var list = (data.districts || []).map(toDistrict);
        callback(list.length ? "complete" : "no_data", { info: "OK", districtList: list });
      });
  };

  var plugins = { "AMap.PlaceSearch": PlaceSearch, "AMap.DistrictSearch": DistrictSearch };

  /* Plugins become available on AMap once asked for; the callback always comes later. */
  function load(names, callback) {
    [].concat(names).forEach(function (name) {
      if (plugins[name]) { window.AMap[name.slice(5)] = plugins[name]; }
    });
    setTimeout(function () { if (typeof callback === "function") { callback(); } }, 0);
  }

  window.AMap = { v: "1.4.9", LngLat: LngLat, Bounds: Bounds, service: load, plugin: load };
})();
