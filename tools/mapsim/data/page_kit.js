/* Helpers shared by the simulated search pages, written into each page where it says
   <!--page-kit-->. */
window.pageKit = {
  /* A synchronous GET of a JSON answer, so that a click has rendered its result before its
     handler returns; null when the request or the answer fails. */
  getJson: function (url) {
    var xhr = new XMLHttpRequest();
    xhr.open("GET", url, false);
    try { xhr.send(); } catch (e) { return null; }
    if (xhr.status !== 200) { return null; }
    try { return JSON.parse(xhr.responseText); } catch (e) { return null; }
  },

  element: function (tag, className, text) {
    var e = document.createElement(tag);
    if (className) { e.className = className; }
    if (text !== undefined) { e.textContent = text; }
    return e;
  }
};
