#pragma once

#include "export/ExportOptions.h"
#include "store/StoredRun.h"

#include <QString>

class CollectorCore;
class InterruptWatcher;
class SharedStoreError;

// The tool's roles on a collection shared by several machines: planning it, working its jobs,
// showing how far it is, exporting what it kept. Each returns the tool's exit code and says on stderr what failed;
// a wrong password, a server that cannot be reached or a refused plan ends with 2.
namespace CliShared {

// Stores the run request and its jobs (those the local run would queue) in the collection.
int plan(const QString& address, const StoredRun& run);
// Works the collection's jobs on this machine until none is left (or a signal stops it);
// cacheFolder holds the browser's files for the sources that work through pages.
int work(CollectorCore& core, const QString& address, double leaseSeconds,
         InterruptWatcher& interrupts, const QString& cacheFolder);
// Prints the collection's figures on stdout, and the jobs set aside.
int printStatus(const QString& address);
// Writes every record the collection kept to targetPath, as the export of a dwz.db would.
int exportRecords(const QString& address, const QString& targetPath, const ExportOptions& options);

// Says what failed and returns the exit code for it.
int reportFailure(const SharedStoreError& error);

} // namespace CliShared
