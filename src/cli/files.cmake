# The command-line front end: the run logic in a small library the tests link too, and the tool.
add_library(dvz_cli STATIC
    src/cli/CliExport.cpp src/cli/CliExport.h
    src/cli/CliOptions.cpp src/cli/CliOptions.h
    src/cli/CliRun.cpp src/cli/CliRun.h
    src/cli/CliShared.cpp src/cli/CliShared.h
    src/cli/CliUpdate.cpp src/cli/CliUpdate.h
    src/cli/CliWorkspace.cpp src/cli/CliWorkspace.h
    src/cli/Console.cpp src/cli/Console.h
    src/cli/HelpTable.cpp src/cli/HelpTable.h
    src/cli/DryRunBrowserSlot.h
    src/cli/InterruptWatcher.cpp src/cli/InterruptWatcher.h
    src/cli/ProgressPrinter.cpp src/cli/ProgressPrinter.h
)
# The hidden browser pages need views (widgets) to get their window size, as in the program;
# the tool links those views and no window of the program.
target_link_libraries(dvz_cli PUBLIC dvz_browser_views)

add_executable(dozevevaza-cli src/cli/main.cpp)
target_link_libraries(dozevevaza-cli PRIVATE dvz_cli)
add_dependencies(dozevevaza-cli runtime_files)
