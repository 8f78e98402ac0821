dvz_add_test(cli_options_test SOURCES cli/CliOptionsTest.cpp LIBS dvz_cli)

# The tool itself, run as a separate process, partly against the map simulator.
dvz_add_test(cli_process_test BROWSER
    SOURCES cli/CliProcessTest.cpp cli/CliProcess.cpp cli/CliProcess.h ${DVZ_MAPSIM_SUPPORT}
            ${DVZ_SMALL_DISK})
add_dependencies(cli_process_test dozevevaza-cli mapsim)
