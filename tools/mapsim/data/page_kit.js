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
  },

  /* A link that runs the action when clicked. The handler is the onclick property because
     a jQuery click() on a link calls only that, never the native click. */
  link: function (text, action) {
    var a = window.pageKit.element("a", "", text);
    a.href = "javascript:;";
    a.onclick = function () { action(); return false; };
    return a;
  },

  /* Numbered links to at most ten pages around the current one, which shows as a span;
     link(text, page) adds one link to the bar. */
  pageNumbers: function (bar, page, pageCount, link) {
    var first = Math.max(1, page - 4);
    var last = Math.min(pageCount, first + 9);
    for (var i = first; i <= last; i++) {
      if (i === page) { bar.appendChild(window.pageKit.element("span", "cur", String(i))); } else { link(String(i), i); }
    }
  }
};
