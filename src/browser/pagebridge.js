// Page side of the bridge between page scripts and the program. Runs in every frame of every
// page before the page's own scripts. It defines the global `app` with five methods that take
// texts and answer "success" at once. The main frame sends the calls to the program over the
// web channel in order: queued until the channel is up, and then in batches, one per run of
// the page's script (each channel message costs a trip through both processes). Sub-frames
// have no channel of their own, so they post their calls to the main frame, which relays them.
// Sub-frames also report their load ends and accept scripts the program wants to run in them.
// The main frame also reports the addresses of the resources its page has loaded.
// `QWebChannel` (from qwebchannel.js) is in scope: both texts are wrapped in one function.
if (Object.prototype.hasOwnProperty.call(window, 'app'))
    return; // installed in this document already
var isMainFrame = (window === window.top);
var appMethods = ['updateStep', 'setListId', 'setDataRow', 'checkPageEnd', 'setSearchArea'];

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
        host.receiveBatch(toJson(batch));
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

    window.addEventListener('message', function (event) {
        var data = event.data;
        if (!data || typeof data !== 'object')
            return;
        if (Array.isArray(data.dvzBridgeCall) && appMethods.indexOf(data.dvzBridgeCall[0]) >= 0
                && Array.isArray(data.dvzBridgeCall[1])) {
            toMainFrame(String(data.dvzBridgeCall[0]), textsOf(data.dvzBridgeCall[1]));
        } else if (data.dvzFrameLoaded === true && event.ports && event.ports.length === 1) {
            var frameKey = pageToken + '/' + (nextFrameNumber++);
            framePorts[frameKey] = event.ports[0];
            enqueue({loadedFrame: frameKey});
        }
    });

    var connect = function () {
        if (typeof qt === 'undefined' || !qt.webChannelTransport)
            return;
        new QWebChannel(qt.webChannelTransport, function (channel) {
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

    // Each finished request of the page is reported with its address once its answer has
    // arrived: resource timing entries are made at the end of a response, and the observer
    // reports them after the page's own calls that came before.
    if (typeof PerformanceObserver === 'function') {
        try {
            new PerformanceObserver(function (list) {
                list.getEntries().forEach(function (entry) {
                    enqueue({resourceLoaded: String(entry.name)});
                });
            }).observe({type: 'resource', buffered: true});
        } catch (e) {
            // Without resource timing nothing is reported.
        }
    }
} else {
    toMainFrame = function (name, texts) {
        window.top.postMessage({dvzBridgeCall: [name, texts]}, '*');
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
