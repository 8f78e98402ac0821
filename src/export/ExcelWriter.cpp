#include "export/ExcelWriter.h"

#include "export/ExportColumns.h"
#include "export/ExportError.h"
#include "export/UnwritableCharacters.h"

#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

using namespace Qt::StringLiterals;

namespace {

// Column widths in characters, in the order of ExportColumns::titles().
constexpr double kColumnWidths[] = {8, 30, 26, 20, 40, 12, 12, 8, 24, 40};

// Longer text would be refused and the cell lost: it is cut, and counted.
constexpr qsizetype kMaxCellChars = ExcelWriter::kMaxCellChars;

// The library takes C strings: a NUL would end the cell early, so forbidden characters go first.
QByteArray cellText(const QString& original, qsizetype* cut = nullptr) {
    const QString text = withoutXmlForbiddenCharacters(original);
    if (text.size() <= kMaxCellChars)
        return text.toUtf8();
    if (cut)
        ++*cut;
    qsizetype length = kMaxCellChars;
    if (text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length).toUtf8();
}

// Collects the first failure of the library calls so the workbook is still closed and freed.
class SheetFiller {
public:
    SheetFiller(lxw_workbook* workbook, lxw_worksheet* sheet) : m_sheet(sheet) {
        m_bold = workbook_add_format(workbook);
        format_set_bold(m_bold);
    }

    void header(const QStringList& titles) {
        for (qsizetype col = 0; col < titles.size(); ++col)
            check(worksheet_write_string(m_sheet, 0, colIndex(col),
                                         cellText(titles[col]).constData(), m_bold));
        for (qsizetype col = 0; col < qsizetype(std::size(kColumnWidths)); ++col)
            check(worksheet_set_column(m_sheet, colIndex(col), colIndex(col), kColumnWidths[col],
                                       nullptr));
        worksheet_freeze_panes(m_sheet, 1, 0);
    }

    void row(lxw_row_t row, qsizetype number, const ExportColumns::Cells& cells) {
        check(worksheet_write_number(m_sheet, row, 0, double(number), nullptr));
        for (qsizetype col = 1; col < qsizetype(cells.size()); ++col) {
            if (!cells[col].isEmpty())
                check(worksheet_write_string(m_sheet, row, colIndex(col),
                                             cellText(cells[col], &m_cutCells).constData(),
                                             nullptr));
        }
    }

    lxw_error firstError() const { return m_error; }
    qsizetype cutCells() const { return m_cutCells; }

private:
    static lxw_col_t colIndex(qsizetype col) { return static_cast<lxw_col_t>(col); }

    void check(lxw_error error) {
        if (m_error == LXW_NO_ERROR)
            m_error = error;
    }

    lxw_worksheet* m_sheet;
    lxw_format* m_bold = nullptr;
    lxw_error m_error = LXW_NO_ERROR;
    qsizetype m_cutCells = 0;
};

ExportError workbookError(lxw_error error) {
    return ExportError(u"生成Excel文件失败："_s + QString::fromUtf8(lxw_strerror(error)));
}

} // namespace

qsizetype ExcelWriter::write(const QString& path, const ExportSlice& slice) {
    if (slice.count > kMaxRecordsPerFile)
        throw ExportError(u"一个Excel文件最多只能保存%1条数据"_s.arg(kMaxRecordsPerFile));

    const QByteArray encodedPath = QFile::encodeName(path);
    // The library's working files go beside the workbook, on the disk that has to hold it
    // anyway, not in a temporary folder that may live in memory.
    QByteArray encodedTmp = QFile::encodeName(QFileInfo(path).absolutePath());
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = encodedTmp.data();
    lxw_workbook* workbook = workbook_new_opt(encodedPath.constData(), &options);
    if (!workbook)
        throw ExportError(u"无法创建Excel文件"_s);
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    if (!sheet) {
        lxw_workbook_free(workbook);
        throw ExportError(u"无法创建Excel文件"_s);
    }

    SheetFiller filler(workbook, sheet);
    try {
        filler.header(ExportColumns::titles());
        slice.forEach([&](const CollectedRecord& record, qsizetype number) {
            filler.row(lxw_row_t(number - slice.firstNumber + 1), number,
                       ExportColumns::cells(record, number, slice.titlePrefix));
        });
    } catch (...) {
        // Cancelled or failed: drop the workbook without writing it.
        lxw_workbook_free(workbook);
        throw;
    }

    const lxw_error closeError = workbook_close(workbook);
    if (filler.firstError() != LXW_NO_ERROR)
        throw workbookError(filler.firstError());
    if (closeError != LXW_NO_ERROR)
        throw workbookError(closeError);
    return filler.cutCells();
}
