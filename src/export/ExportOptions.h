#pragma once

#include <QString>

enum class ExportFormat { Excel, Csv, VCard, MobileTxt };

// What the export dialog collects before a writer runs.
struct ExportOptions {
    ExportFormat format = ExportFormat::Excel;
    int rowsPerFile = 20000;
    QString titlePrefix; // put in front of every exported title; empty for none
};

// File extension of a format, without the dot: "xlsx", "csv", "vcf", "txt".
QString exportFileSuffix(ExportFormat format);

// Filter text for the save-file dialog of a format.
QString exportFileFilter(ExportFormat format);
