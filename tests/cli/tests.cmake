dvz_add_test(cli_options_test SOURCES cli/CliOptionsTest.cpp LIBS dvz_cli)

# The tool itself, run as a separate process, partly against the map simulator.
dvz_add_test(cli_process_test LABEL process PACED "CliCollect.*:CliResume.*"
    SOURCES cli/CliProcessTest.cpp cli/CliProcess.cpp cli/CliProcess.h ${DVZ_MAPSIM_SUPPORT}
            ${DVZ_SMALL_DISK})
add_dependencies(cli_process_test dozevevaza-cli mapsim)

# The tool's roles on a shared collection, against a PostgreSQL server of the program's own.
dvz_add_test(cli_shared_test LABEL process WHOLE
    SOURCES cli/CliSharedTest.cpp cli/CliProcess.cpp cli/CliProcess.h support/PgTestServer.cpp
            support/PgTestServer.h support/PgServerEnvironment.h ${DVZ_MAPSIM_SUPPORT})
add_dependencies(cli_shared_test dozevevaza-cli mapsim)
