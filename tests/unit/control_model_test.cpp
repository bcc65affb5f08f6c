/*
 * Checks the platform form controls as a model apart from any screen. A control tells an attached
 * ControlPeer which Property changed, and it takes state from the peer through the FromPeer calls
 * without echoing it back. The Window fixture nests a group holding two radio buttons and a panel
 * with a label, beside a radio button, check box, edit and combo box placed directly on the form.
 * Tests cover click and change events, radio sibling rules, combo index and text, caret limits,
 * visibility through containers, lookup by design name, child removal, and the gauge and chart
 * models.
 */
#include "platform/forms/chart.h"
#include "platform/forms/form.h"
#include "platform/forms/gauge.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace platform;

namespace {

// Keeps what the model told its peer.
struct RecordingPeer : ControlPeer {
    // Holds a reference to a log owned by the test, which must outlive the peer.
    explicit RecordingPeer(std::vector<Property>& log) : log(log) {}
    void changed(Property what) override { log.push_back(what); }
    std::vector<Property>& log;
};

// The control takes ownership of the peer; the log is returned so a caller can attach and name it
// in one step.
std::vector<Property>& record(Control& control, std::vector<Property>& log) {
    control.attachPeer(std::make_unique<RecordingPeer>(log));
    return log;
}

// outside sits on the form rather than in group, so it is not a sibling of a and b; deep is two
// containers below the form.
struct Window : Form {
    Window() : Form("Window", "TWindow") {}
    GroupBox group{this, "group"};
    RadioButton a{&group, "a"};
    RadioButton b{&group, "b"};
    RadioButton outside{this, "outside"};
    CheckBox box{this, "box"};
    Edit edit{this, "edit"};
    ComboBox combo{this, "combo"};
    Panel panel{&group, "panel"};
    Label deep{&panel, "deep"};
};

TEST(CheckBox, SettingTheStateClicksOnlyWhenItChanges) {
    Window w;
    int clicks = 0;
    w.box.onClick = [&] { ++clicks; };
    // The second setChecked(true) changes nothing and so fires no click.
    w.box.setChecked(true);
    w.box.setChecked(true);
    EXPECT_EQ(clicks, 1);
    // click toggles the box, so here it unchecks it and counts as a click.
    w.box.click();
    EXPECT_FALSE(w.box.checked());
    EXPECT_EQ(clicks, 2);

    std::vector<Property> log;
    record(w.box, log);
    // setCheckedQuietly changes the state and tells the peer, but fires no onClick.
    w.box.setCheckedQuietly(true);
    EXPECT_TRUE(w.box.checked());
    EXPECT_EQ(clicks, 2) << "a quiet change is no click";
    EXPECT_EQ(log, std::vector<Property>{Property::Checked}) << "the peer shows it";
    w.box.click();
    EXPECT_FALSE(w.box.checked());
    EXPECT_EQ(clicks, 3);
}

TEST(RadioButton, CheckingOneUnchecksItsSiblingsOnly) {
    Window w;
    int clicksOfA = 0;
    w.a.onClick = [&] { ++clicksOfA; };
    w.outside.setChecked(true);
    w.a.click();
    w.b.click();
    EXPECT_FALSE(w.a.checked());
    EXPECT_TRUE(w.b.checked());
    EXPECT_TRUE(w.outside.checked()) << "another container's radio button is no sibling";
    EXPECT_EQ(clicksOfA, 1) << "being unchecked by a sibling is no click";

    // A click on a checked radio button leaves it checked; unchecking in code is no click.
    w.b.click();
    EXPECT_TRUE(w.b.checked());
    // Checking a in code counts as its click, while unchecking it in code does not, so the count
    // moves only from 1 to 2.
    w.a.setChecked(true);
    w.a.setChecked(false);
    EXPECT_EQ(clicksOfA, 2);
    EXPECT_FALSE(w.a.checked());
}

TEST(ComboBox, ItemIndexFollowsTheTextAndTheTextTheIndex) {
    Window w;
    w.combo.setItems({"ALPHA", "BETA"});
    // Items alone select nothing, so the index starts at -1.
    EXPECT_EQ(w.combo.itemIndex(), -1);

    w.combo.setText("BETA");
    EXPECT_EQ(w.combo.itemIndex(), 1);
    // A text not among the items is kept as the text and clears the index.
    w.combo.setText("GAMMA");
    EXPECT_EQ(w.combo.itemIndex(), -1);
    EXPECT_EQ(w.combo.text(), "GAMMA");

    w.combo.setItemIndex(0);
    EXPECT_EQ(w.combo.text(), "ALPHA");
    // An index out of range clears both the index and the text.
    w.combo.setItemIndex(5);
    EXPECT_EQ(w.combo.itemIndex(), -1);
    EXPECT_EQ(w.combo.text(), "");

    int changes = 0;
    w.combo.onChange = [&] { ++changes; };
    // Each change from the peer fires onChange once, which gives the count of 2 checked below.
    w.combo.selectFromPeer(1);
    EXPECT_EQ(w.combo.text(), "BETA");
    w.combo.textFromPeer("BET");
    EXPECT_EQ(w.combo.itemIndex(), -1);
    EXPECT_EQ(changes, 2);
}

TEST(Edit, CaretIsClampedToTheTextInBytes) {
    Window w;
    w.edit.setText("\xBE\xA9"
                   "A1"); // a two-byte character, then two bytes
    // Positions count bytes, so the two-byte character and A1 make a text of 4; 10 is held at 4
    // and -2 at 0.
    w.edit.setSelStart(3);
    EXPECT_EQ(w.edit.selStart(), 3);
    w.edit.setSelStart(10);
    EXPECT_EQ(w.edit.selStart(), 4);
    w.edit.setSelStart(-2);
    EXPECT_EQ(w.edit.selStart(), 0);

    w.edit.setSelStart(4);
    w.edit.setText("AB");
    EXPECT_EQ(w.edit.selStart(), 2) << "a shorter text pulls the caret back";
}

TEST(Edit, ChangeEventOnlyWhenTheTextChanges) {
    Window w;
    int changes = 0;
    w.edit.onChange = [&] { ++changes; };
    w.edit.setText("A");
    w.edit.setText("A");
    // A text from the peer equal to the current one fires nothing; only the changes to A and to AB
    // count.
    w.edit.textFromPeer("A");
    w.edit.textFromPeer("AB");
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(w.edit.text(), "AB");
}

TEST(Control, ShowingNeedsEveryContainerUpToTheFormVisible) {
    Window w;
    // showing needs the control and every container up to the form to be visible, while visible
    // reports only the control's own flag, as deep stays visible while group is hidden.
    EXPECT_FALSE(w.deep.showing()) << "a form starts hidden";
    w.show();
    EXPECT_TRUE(w.deep.showing());
    w.group.hide();
    EXPECT_TRUE(w.deep.visible());
    EXPECT_FALSE(w.deep.showing());
    EXPECT_FALSE(w.panel.showing());
    EXPECT_TRUE(w.box.showing());
    w.group.show();
    w.panel.hide();
    EXPECT_FALSE(w.deep.showing());
    EXPECT_TRUE(w.a.showing());
}

TEST(Control, PeerIsToldOnlyOfRealChanges) {
    Window w;
    std::vector<Property> log;
    record(w.box, log);

    w.box.setCaption("x");
    w.box.setCaption("x");
    w.box.hide();
    w.box.hide();
    // Calls that leave a value as it is send nothing: enabling an enabled box, width 3 after the
    // bounds already set it, the same charset and the same color.
    w.box.setEnabled(true);
    w.box.setBounds({1, 2, 3, 4});
    w.box.setWidth(3);
    w.box.setFontCharset(w.box.font().charset);
    w.box.setFontCharset(134);
    w.box.setColor(w.box.color());
    w.box.setChecked(true);
    w.box.setChecked(true);

    const std::vector<Property> expected{Property::Caption, Property::Visible, Property::Bounds,
                                         Property::Font, Property::Checked};
    EXPECT_EQ(log, expected);
}

TEST(Control, StateReportedByThePeerIsNotEchoed) {
    Window w;
    std::vector<Property> log;
    record(w.edit, log);
    // The peer already shows what it reported, so the log stays empty while the text still
    // changes.
    w.edit.textFromPeer("typed");
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(w.edit.text(), "typed");
}

TEST(Container, FindsControlsByDesignNameAtAnyDepth) {
    Window w;
    EXPECT_EQ(w.find("deep"), &w.deep);
    EXPECT_EQ(w.find("b"), &w.b);
    EXPECT_EQ(w.find("none"), nullptr);
    // form() climbs from deep through panel and group to the window.
    EXPECT_EQ(w.deep.form(), &w);
}

TEST(Container, ADestroyedChildLeavesItsContainer) {
    Window w;
    const std::size_t before = w.children().size();
    {
        // The label joins the window on construction and leaves it when destroyed at the end of
        // the block.
        Label temporary(&w, "temporary");
        EXPECT_EQ(w.children().size(), before + 1);
    }
    EXPECT_EQ(w.children().size(), before);
}

TEST(Gauge, ProgressStaysWithinItsRangeAndTellsThePeerOnlyOfChanges) {
    Form f("f", "Tf");
    Gauge g(&f, "g");
    std::vector<Property> log;
    record(g, log);
    const struct {
        int set;
        int shown;
    } cases[] = {{40, 40}, {40, 40}, {250, 100}, {-7, 0}};
    for (const auto& c : cases) {
        g.setProgress(c.set);
        EXPECT_EQ(g.progress(), c.shown) << c.set;
    }
    EXPECT_EQ(log.size(), 3u) << "40 twice is one change";
    EXPECT_DOUBLE_EQ(g.fraction(), 0.0);
}

TEST(Chart, SeriesKeepTheirPointsInOrderAndRedrawTheirChart) {
    Form f("f", "Tf");
    Chart c(&f, "c");
    // The series registers with its chart on construction, which the chart's series list confirms
    // below.
    LineSeries s(c, "s");
    std::vector<Property> log;
    record(c, log);
    s.addXY(0, 1.5);
    s.addXY(0.5, -2);
    ASSERT_EQ(s.points().size(), 2u);
    EXPECT_DOUBLE_EQ(s.points()[1].y, -2);
    c.setLeftAxisRange(0, 19.6);
    EXPECT_DOUBLE_EQ(c.leftAxis().maximum, 19.6);
    s.clear();
    EXPECT_TRUE(s.points().empty());
    // The two points, the axis range and the clear each log one Series change on the chart, making
    // four.
    EXPECT_EQ(log, std::vector<Property>(4, Property::Series));
    ASSERT_EQ(c.series().size(), 1u);
    EXPECT_EQ(c.series()[0], &s);
}

} // namespace
