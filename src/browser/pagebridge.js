// Page side of the bridge between page scripts and the program. Runs in every frame of every
// page before the page's own scripts. It defines the global `app` with five methods that take
// texts and answer "success" at once. The main frame sends the calls to the program over the
// web channel in order: queued until the channel is up, and then in batches, one per run of
// the page's script (each channel message costs a trip through both processes). Sub-frames
// have no channel of their own, so they post their calls to the main frame, which relays them.
// Sub-frames also report their load ends and accept scripts the program wants to run in them.
// Every frame reports the addresses of the resources its page has loaded, and its failed
// XMLHttpRequest and fetch requests (no answer, an HTTP error status, a JSON answer that does
// not parse) and script elements whose source did not load, without changing what the page
// itself sees. The main frame takes calls, failures and resources only from frames of its own
// origin: a frame of another site in a service page (an advertisement, a widget) cannot add
// records or fake failures. Only this script knows `bridgeToken`, which every batch carries, and
// it talks to the channel through functions taken before any page script ran, so a page script
// can neither send a batch of its own nor read the token on its way.
// `QWebChannel` (from qwebchannel.js), `bridgeToken` and a `JSON` taken at document creation are
// in scope: the texts are wrapped in one function.
if (Object.prototype.hasOwnProperty.call(window, 'app'))
    return; // installed in this document already
var isMainFrame = (window === window.top);
var appMethods = ['updateStep', 'setListId', 'setDataRow', 'checkPageEnd', 'setSearchArea',
                  'setAreaPage'];

function textOf(value) {
    return (value === undefined || value === null) ? '' : String(value);
}

function textsOf(args) {
    var texts = [];
    for (var i = 0; i < args.length; i++)
        texts.push(textOf(args[i]));
    return texts;
}

var toMainFrame;
var reportRequestFailure;
var reportResource;
if (isMainFrame) {
    var host = null;
    var outbox = [];
    var flushScheduled = false;
    var framePorts = {};
    var pageToken = Math.random().toString(36).slice(2);
    var nextFrameNumber = 1;
    // Taken now, before any script of the page can replace it.
    var scheduleMicrotask = window.queueMicrotask.bind(window);
    var toJson = JSON.stringify;

    var flush = function () {
        flushScheduled = false;
        if (!host || outbox.length === 0)
            return;
        var batch = outbox;
        outbox = [];
        host.receiveBatch(bridgeToken, toJson(batch));
    };
    var enqueue = function (entry) {
        outbox.push(entry);
        if (host && !flushScheduled) {
            flushScheduled = true;
            scheduleMicrotask(flush);
        }
    };
    toMainFrame = function (name, texts) {
        enqueue({method: name, args: texts});
    };
    reportRequestFailure = function (address, status, unreadable, script) {
        enqueue({requestFailed: address, status: status, unreadable: unreadable,
                 script: script === true});
    };

    var pageOrigin = window.location.origin;
    window.addEventListener('message', function (event) {
        var data = event.data;
        if (!data || typeof data !== 'object')
            return;
        // Load ends come from every frame: the program may run its scripts in any of them.
        if (data.dvzFrameLoaded === true && event.ports && event.ports.length === 1) {
            var frameKey = pageToken + '/' + (nextFrameNumber++);
            framePorts[frameKey] = event.ports[0];
            enqueue({loadedFrame: frameKey});
            return;
        }
        if (event.origin !== pageOrigin || event.source === window)
            return; // a frame of another site, or the page posting to itself
        if (typeof data.dvzResourceLoaded === 'string') {
            enqueue({resourceLoaded: data.dvzResourceLoaded});
        } else if (Array.isArray(data.dvzBridgeCall) && appMethods.indexOf(data.dvzBridgeCall[0]) >= 0
                && Array.isArray(data.dvzBridgeCall[1])) {
            toMainFrame(String(data.dvzBridgeCall[0]), textsOf(data.dvzBridgeCall[1]));
        } else if (Array.isArray(data.dvzRequestFailed) && data.dvzRequestFailed.length === 4) {
            var failed = data.dvzRequestFailed;
            reportRequestFailure(textOf(failed[0]), Number(failed[1]) || 0, failed[2] === true,
                                 failed[3] === true);
        }
    });

    var connect = function () {
        if (typeof qt === 'undefined' || !qt.webChannelTransport)
            return;
        // The channel goes through a transport of this script's own: a page script that
        // replaces the page's transport functions later sees nothing of what is sent.
        var pageTransport = qt.webChannelTransport;
        var send = pageTransport.send.bind(pageTransport);
        var transport = {send: function (data) { send(data); }};
        pageTransport.onmessage = function (message) {
            if (transport.onmessage)
                transport.onmessage(message);
        };
        new QWebChannel(transport, function (channel) {
            var bridge = channel.objects.pageBridge;
            bridge.runInFrame.connect(function (frameKey, script) {
                var port = framePorts[frameKey];
                if (port)
                    port.postMessage(String(script));
            });
            host = bridge;
            flush();
        });
    };
    connect();

    reportResource = function (address) {
        enqueue({resourceLoaded: address});
    };
} else {
    toMainFrame = function (name, texts) {
        window.top.postMessage({dvzBridgeCall: [name, texts]}, '*');
    };
    reportRequestFailure = function (address, status, unreadable, script) {
        window.top.postMessage({dvzRequestFailed: [address, status, unreadable, script === true]},
                               '*');
    };
    reportResource = function (address) {
        window.top.postMessage({dvzResourceLoaded: address}, '*');
    };
    window.addEventListener('load', function () {
        var channel = new MessageChannel();
        channel.port1.onmessage = function (event) {
            try {
                (0, eval)(String(event.data));
            } catch (e) {
                // A failing script has no effect, as in the main frame.
            }
        };
        window.top.postMessage({dvzFrameLoaded: true}, '*', [channel.port2]);
    });
}

// An answer is checked once: an HTTP error status, or a text declared as JSON that does not
// parse, is a failed request.
function checkAnswer(address, status, contentType, readText) {
    if (status >= 400) {
        reportRequestFailure(address, status, false);
        return;
    }
    if (!/json/i.test(textOf(contentType)))
        return;
    readText(function (text) {
        if (text === '')
            return; // no answer text is not a broken one
        try {
            JSON.parse(text);
        } catch (e) {
            reportRequestFailure(address, status, true);
        }
    });
}

function watchXmlHttpRequests() {
    var Request = window.XMLHttpRequest;
    if (typeof Request !== 'function')
        return;
    var pageOpen = Request.prototype.open;
    var pageSend = Request.prototype.send;
    var addresses = new WeakMap();
    Request.prototype.open = function (method, address) {
        addresses.set(this, textOf(address));
        return pageOpen.apply(this, arguments);
    };
    Request.prototype.send = function () {
        var request = this;
        var address = addresses.get(request) || '';
        var checked = false;
        var check = function () {
            if (checked || request.readyState !== 4)
                return;
            checked = true;
            if (request.status === 0) {
                reportRequestFailure(address, 0, false);
                return;
            }
            checkAnswer(address, request.status, request.getResponseHeader('Content-Type'),
                        function (use) {
                            if (request.responseType === '' || request.responseType === 'text')
                                use(request.responseText);
                        });
        };
        var noAnswer = function () {
            if (!checked) {
                checked = true;
                reportRequestFailure(address, 0, false);
            }
        };
        request.addEventListener('load', check);
        request.addEventListener('error', noAnswer);
        request.addEventListener('timeout', noAnswer);
        request.addEventListener('abort', function () { checked = true; });
        try {
            var result = pageSend.apply(this, arguments);
            check(); // a synchronous request has its answer now
            return result;
        } catch (e) {
            // A synchronous request without an answer throws and fires no events.
            if (e && e.name === 'NetworkError')
                noAnswer();
            throw e;
        }
    };
}

function watchFetches() {
    var pageFetch = window.fetch;
    if (typeof pageFetch !== 'function')
        return;
    window.fetch = function (resource) {
        var address = textOf(resource && typeof resource === 'object' && 'url' in resource
                             ? resource.url : resource);
        var answer = pageFetch.apply(window, arguments); // as a bare call would
        // Attached before the page gets the promise, so the answer is cloned before the page
        // reads its body.
        answer.then(function (response) {
            if (response.type === 'opaque')
                return; // no status to read
            checkAnswer(address, response.status, response.headers.get('Content-Type'),
                        function (use) {
                            response.clone().text().then(use, function () {});
                        });
        }, function (error) {
            if (!error || error.name !== 'AbortError')
                reportRequestFailure(address, 0, false);
        });
        return answer;
    };
}

// A script element's load error reaches the window only while it is captured.
function watchScripts() {
    window.addEventListener('error', function (event) {
        var element = event.target;
        if (element && element.tagName === 'SCRIPT' && element.src)
            reportRequestFailure(textOf(element.src), 0, false, true);
    }, true);
}

// Each finished request of the frame's page is reported with its address once its answer has
// arrived: resource timing entries are made at the end of a response, and the observer reports
// them after the page's own calls that came before.
function watchResources() {
    if (typeof PerformanceObserver !== 'function')
        return;
    try {
        new PerformanceObserver(function (list) {
            list.getEntries().forEach(function (entry) {
                reportResource(String(entry.name));
            });
        }).observe({type: 'resource', buffered: true});
    } catch (e) {
        // Without resource timing nothing is reported.
    }
}

watchXmlHttpRequests();
watchFetches();
watchScripts();
watchResources();

var app = {};
appMethods.forEach(function (name) {
    app[name] = function () {
        toMainFrame(name, textsOf(arguments));
        return 'success';
    };
});
Object.freeze(app);
Object.defineProperty(window, 'app', {
    get: function () { return app; },
    configurable: false
});
