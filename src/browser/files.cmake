list(APPEND DVZ_CORE_SOURCES
    src/browser/BrowserRuntime.cpp src/browser/BrowserRuntime.h
    src/browser/FrameScripts.cpp src/browser/FrameScripts.h
    src/browser/HiddenBrowser.cpp src/browser/HiddenBrowser.h
    src/browser/LocalSchemeHandler.cpp src/browser/LocalSchemeHandler.h
    src/browser/MessageArguments.h
    src/browser/PageBridge.cpp src/browser/PageBridge.h
    src/browser/PageRecord.cpp src/browser/PageRecord.h
    src/browser/RequestCaptureHook.cpp src/browser/RequestCaptureHook.h
    src/browser/ScriptLibrary.cpp src/browser/ScriptLibrary.h
    src/browser/ScriptText.cpp src/browser/ScriptText.h
    src/browser/SilentPage.cpp src/browser/SilentPage.h
    src/browser/StepText.cpp src/browser/StepText.h
    src/browser/Unit1.cpp src/browser/Unit1.h
    src/browser/Unit9.cpp src/browser/Unit9.h
    src/browser/browser.qrc
)
