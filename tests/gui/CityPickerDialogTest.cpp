/*
 * Drives CityPickerDialog over a small area-code list written to a temporary folder in GBK. The
 * tests cover how the tree is built on show and how a click on a check box spreads between a
 * province and its cities while the keyboard toggles one item only. They also cover the Clear and
 * Confirm buttons, a missing list, and PickedCitiesLabel following the dialog's picks. The fixture
 * finds widgets by object name and works out where an item's check box is drawn, so clicks land on
 * it.
 */
#include "gui/CityPickerDialog.h"
#include "gui/widgets/PickedCitiesLabel.h"

#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QStringEncoder>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Six-digit codes, each followed by a name, on CRLF lines; three provinces, two of them with more
// than one city.
const QString kSmallList = u"110000 北京市\r\n110100 市辖区\r\n110101 东城区\r\n"
                           "130000 河北省\r\n130100 石家庄市\r\n130102 长安区\r\n"
                           "130200 唐山市\r\n440000 广东省\r\n440100 广州市\r\n"_s;

class CityPickerDialogTest : public ::testing::Test {
protected:
    // Tests that never call writeCityFile see this path missing.
    QString cityFile() const { return m_dir.filePath(u"cityarea.txt"_s); }

    void writeCityFile() {
        QFile file(cityFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Encoded as GBK, so the dialog is exercised reading that encoding.
        file.write(QStringEncoder("GBK").encode(kSmallList));
    }

    // Looked up by object name; the tests dereference the result directly, so a renamed tree fails
    // with a crash rather than an assertion.
    QTreeWidget* tree(CityPickerDialog& form) {
        return form.findChild<QTreeWidget*>(u"TreeView1"_s);
    }

    // An exact, recursive match that returns the first hit, or nullptr when no item has the text.
    QTreeWidgetItem* item(CityPickerDialog& form, const QString& text) {
        const auto found = tree(form)->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }

    // Builds a style option like the one a checkable item is painted with and asks the style where
    // the check indicator sits. Clicks then hit the box under any style's metrics. The item must
    // be visible, which is why tests expand all items and wait for exposure first.
    QPoint checkBoxCentre(QTreeWidget* view, QTreeWidgetItem* target) {
        QStyleOptionViewItem option;
        option.initFrom(view->viewport());
        option.rect = view->visualItemRect(target);
        option.features =
            QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        option.text = target->text(0);
        return view->style()
            ->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view)
            .center();
    }

    void clickCheckBox(CityPickerDialog& form, const QString& text) {
        QTreeWidgetItem* target = item(form, text);
        ASSERT_NE(target, nullptr);
        // visualItemRect is in viewport coordinates, so the click goes to the viewport, not the
        // tree.
        QTest::mouseClick(tree(form)->viewport(), Qt::LeftButton, {},
                          checkBoxCentre(tree(form), target));
    }

    QTemporaryDir m_dir;
};

} // namespace

// Showing, hiding and showing again must not add the items a second time; the counts would double
// if it did.
TEST_F(CityPickerDialogTest, FirstShowBuildsTheTreeOnce) {
    writeCityFile();
    CityPickerDialog form(cityFile());
    form.show();
    form.hide();
    form.show();
    ASSERT_EQ(tree(form)->topLevelItemCount(), 3);
    EXPECT_EQ(tree(form)->topLevelItem(0)->text(0), u"直辖市"_s);
    EXPECT_EQ(tree(form)->topLevelItem(0)->childCount(), 4);
    EXPECT_EQ(tree(form)->topLevelItem(1)->childCount(), 2);
}

TEST_F(CityPickerDialogTest, ClickOnACheckBoxSpreadsKeyboardDoesNot) {
    writeCityFile();
    CityPickerDialog form(cityFile());
    form.show();
    tree(form)->expandAll();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    clickCheckBox(form, u"河北省"_s);
    EXPECT_EQ(item(form, u"石家庄市"_s)->checkState(0), Qt::Checked);
    // true prefixes each city with its province ("河北省 石家庄市"), while false gives the city name
    // alone.
    EXPECT_EQ(form.selectedCities(true), QStringList({u"河北省 石家庄市"_s, u"河北省 唐山市"_s}));

    clickCheckBox(form, u"唐山市"_s);
    // Unchecking one city by mouse clears the province too, rather than leaving it partly checked.
    EXPECT_EQ(item(form, u"河北省"_s)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(form.selectedCities(false), QStringList({u"石家庄市"_s}));

    // The keyboard toggles the box alone; the province stays as it is.
    tree(form)->setFocus();
    tree(form)->setCurrentItem(item(form, u"唐山市"_s));
    // Space toggles only the current item.
    QTest::keyClick(tree(form), Qt::Key_Space);
    EXPECT_EQ(item(form, u"唐山市"_s)->checkState(0), Qt::Checked);
    EXPECT_EQ(item(form, u"河北省"_s)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(form.selectedCities(false), QStringList({u"石家庄市"_s, u"唐山市"_s}));

    // A click on the text, beside the box, changes nothing.
    QTest::mouseClick(tree(form)->viewport(), Qt::LeftButton, {},
                      tree(form)->visualItemRect(item(form, u"广东省"_s)).center());
    // The centre of the item rect is on the text, away from the indicator, so nothing is toggled.
    EXPECT_EQ(item(form, u"广州市"_s)->checkState(0), Qt::Unchecked);
}

TEST_F(CityPickerDialogTest, ClearAndConfirmButtons) {
    writeCityFile();
    CityPickerDialog form(cityFile());
    form.show();
    item(form, u"北京市"_s)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(form.selectedCities(true), QStringList({u"北京市"_s}));

    form.findChild<QPushButton*>(u"ConfirmBtn"_s)->click();
    // Confirm hides the dialog but keeps the selection.
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.selectedCities(true), QStringList({u"北京市"_s}));

    form.findChild<QPushButton*>(u"ClearBtn"_s)->click();
    EXPECT_TRUE(form.selectedCities(true).isEmpty());
    EXPECT_EQ(item(form, u"北京市"_s)->checkState(0), Qt::Unchecked);
}

// The file is never written before the first show, so the tree stays empty and a message box
// naming the path is left as a child of the form. Once the file exists, the next show builds the
// tree.
TEST_F(CityPickerDialogTest, MissingListIsReportedAndRetriedOnTheNextShow) {
    CityPickerDialog form(cityFile());
    form.show();
    EXPECT_EQ(tree(form)->topLevelItemCount(), 0);
    auto* message = form.findChild<QMessageBox*>();
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->text().contains(cityFile()));
    message->close();

    writeCityFile();
    form.hide();
    form.show();
    EXPECT_EQ(tree(form)->topLevelItemCount(), 3);
}

TEST_F(CityPickerDialogTest, TheLabelBesideTheLinkShowsWhatIsPicked) {
    writeCityFile();
    CityPickerDialog form(cityFile());
    PickedCitiesLabel label;
    // The label is empty until something is picked.
    label.follow(form);
    EXPECT_TRUE(label.text().isEmpty());
    form.show();
    tree(form)->expandAll();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    clickCheckBox(form, u"河北省"_s);
    clickCheckBox(form, u"北京市"_s);
    form.findChild<QPushButton*>(u"ConfirmBtn"_s)->click();
    // Beijing plus the two Hebei cities picked through the province make three. The tooltip joins
    // them with 、 inside <qt>.
    EXPECT_EQ(label.text(), u"已选 3 个城市"_s);
    EXPECT_EQ(label.toolTip(), u"<qt>北京市、河北省 石家庄市、河北省 唐山市</qt>"_s);

    // A box changed by keyboard counts as well.
    form.show();
    tree(form)->setFocus();
    tree(form)->setCurrentItem(item(form, u"唐山市"_s));
    // Unchecking 唐山市 by keyboard updates the label at once, with no Confirm needed.
    QTest::keyClick(tree(form), Qt::Key_Space);
    EXPECT_EQ(label.text(), u"已选 2 个城市"_s);

    form.findChild<QPushButton*>(u"ClearBtn"_s)->click();
    EXPECT_TRUE(label.text().isEmpty());
    EXPECT_TRUE(label.toolTip().isEmpty());
}

// Eight cities: the tooltip breaks the line with <br> after six, and markup inside a name is
// escaped to entities rather than rendered.
TEST(PickedCitiesLabel, ListsManyCitiesSixALineAsText) {
    PickedCitiesLabel label;
    QStringList cities;
    for (int i = 1; i <= 7; ++i)
        cities << u"省 市%1"_s.arg(i);
    cities << u"<b>市</b>"_s;
    label.setCities(cities);
    EXPECT_EQ(label.text(), u"已选 8 个城市"_s);
    EXPECT_EQ(label.toolTip(), u"<qt>省 市1、省 市2、省 市3、省 市4、省 市5、省 市6<br>"
                               "省 市7、&lt;b&gt;市&lt;/b&gt;</qt>"_s);
}
