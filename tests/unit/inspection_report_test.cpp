/*
 * Checks the HTML inspection report that inspectionReportHtml builds from a test row, an optional
 * vehicle row, an optional model row and a seal state. Each reported value sits in an element
 * marked with a data-item attribute. itemOf cuts that element out, and verdictOf reads its passed,
 * failed or notTested class. The tests vary one stored column of a passing two-axle car and check
 * the item and the overall verdict, the limits read from the settings, empty data, a six-axle
 * truck, escaping, the seal and a settings file in another language. Every test resets the shared
 * control settings before and after it runs.
 */
#include "config/control_settings.h"
#include "platform/ini_file.h"
#include "report/inspection_report.h"

#include <gtest/gtest.h>

#include <string>

namespace inspline {

namespace {

// The placeholder the report writes where the row holds no value.
const std::string dash = "\xE2\x80\x94";

// A two-axle car that passes everything, as the line stores it.
DbRow passingCar() {
    // The axle weights give 950 + 770 = 1720 kg, the mass the vehicle-wide brake cases below
    // divide by. The Serial columns hold space-separated samples.
    return {
        {"RegisterNumber", "B-KX 4127"},
        {"TestDateTime", "2026-12-13 01:02:03"},
        {"RepeatTimes", "2"},
        {"SideSlip1", "1.5"},
        {"AxleWeight1", "950"},
        {"WWeightL1", "480"},
        {"WWeightR1", "470"},
        {"AxleWeight2", "770"},
        {"WWeightL2", "380"},
        {"WWeightR2", "390"},
        {"AbsorbL1", "62.0"},
        {"AbsorbR1", "58.0"},
        {"AbsorbX1", "6.5"},
        {"AbsorbL2", "55.0"},
        {"AbsorbR2", "57.0"},
        {"AbsorbX2", "3.5"},
        {"SuspSerL1", "480 300 297 450 "},
        {"SuspSerR1", "470 280 273 460 "},
        {"BFLAx1", "3100"},
        {"BFRAx1", "3000"},
        {"ResLAx1", "40"},
        {"ResRAx1", "38"},
        {"opBEffAx1", "65.5"},
        {"BFLSerialAx1", "0 40 1500 3100 "},
        {"BFRSerialAx1", "0 38 1400 3000 "},
        {"PFLAx1", "1500"},
        {"PFRAx1", "1450"},
        {"BFLAx2", "2200"},
        {"BFRAx2", "2150"},
        {"ResLAx2", "5"},
        {"ResRAx2", "4"},
        {"PFLAx2", "1750"},
        {"PFRAx2", "1700"},
    };
}

// Gives two axles through the model row and leaves the seal at its default, which the seal test
// shows as not sealed.
ReportInputs inputsOf(DbRow test) {
    return {std::move(test),
            DbRow{{"RegisterNumber", "B-KX 4127"}, {"Owner", "Wang"}, {"Model", "SEDAN"}},
            DbRow{{"Model", "SEDAN"}, {"AxleNumber", "2"}}};
}

// The element marked with item: from its mark to its end tag.
std::string itemOf(const std::string& html, const std::string& item) {
    // The result starts at the attribute, not at the '<'. The tag name runs from the '<' before
    // the mark to the next space, and the element ends at the first matching end tag after the
    // mark. For example, a td marked owner holding X gives data-item="owner">X</td>.
    const std::size_t mark = html.find("data-item=\"" + item + "\"");
    // An item the report lacks gives an empty string, which the truck test uses to show there is
    // no seventh axle.
    if (mark == std::string::npos) {
        return {};
    }
    const std::size_t tag = html.rfind('<', mark) + 1;
    const std::string endTag = "</" + html.substr(tag, html.find(' ', tag) - tag) + ">";
    const std::size_t end = html.find(endTag, mark);
    return html.substr(mark, end + endTag.size() - mark);
}

// The classes are tried in the order passed, failed, notTested, and the first one found wins. An
// element with none of them gives none.
std::string verdictOf(const std::string& item) {
    for (const char* verdict : {"passed", "failed", "notTested"}) {
        if (item.find(std::string("class=\"") + verdict + "\"") != std::string::npos) {
            return verdict;
        }
    }
    return "none";
}

class InspectionReport : public ::testing::Test {
protected:
    // readControlSettings changes shared limits, so each test starts from, and leaves behind, the
    // defaults.
    void SetUp() override { setControlSettingsDefaults(); }
    void TearDown() override { setControlSettingsDefaults(); }
};

// Brake imbalance is the difference over the larger force. 4000 against 3000 gives 1000 / 4000 =
// 25 %, which passes, and 3000 against 2248 gives 752 / 3000 = 25.07 %, which fails. A notTested
// item leaves the overall verdict at passed. The side-slip, absorption and difference cases sit
// just inside and just outside the default limits.
TEST_F(InspectionReport, EachItemIsJudgedAsTheLineJudgesItAndTheWorstDecidesTheVerdict) {
    const struct {
        const char* change;
        DbRow changed;
        const char* item;
        const char* verdict;
        const char* overall;
    } cases[] = {
        {"nothing", {}, "vehicle-service", "passed", "passed"},
        {"nothing", {}, "vehicle-park", "passed", "passed"},
        // (3100 + 3000 + 1000 + 1000) N against 1720 kg × 9.8: 48.1 % < 60 %.
        {"weak rear service brake",
         {{"BFLAx2", "1000"}, {"BFRAx2", "1000"}},
         "vehicle-service",
         "failed",
         "failed"},
        // Only axle 1's park brake, 1200 N against 1720 kg × 9.8: 7.1 % < 20 %.
        {"weak park brake",
         {{"PFLAx1", "600"}, {"PFRAx1", "600"}, {"PFLAx2", std::nullopt}, {"PFRAx2", std::nullopt}},
         "vehicle-park",
         "failed",
         "failed"},
        {"imbalance of 25 %", {{"BFLAx1", "4000"}}, "brake-1", "passed", "passed"},
        {"imbalance of 25.07 %",
         {{"BFLAx1", "3000"}, {"BFRAx1", "2248"}},
         "brake-1",
         "failed",
         "failed"},
        {"a weight missing",
         {{"AxleWeight2", std::nullopt}},
         "vehicle-service",
         "notTested",
         "passed"},
        {"no park brake stored",
         {{"PFLAx1", std::nullopt}, {"PFLAx2", std::nullopt}},
         "vehicle-park",
         "notTested",
         "passed"},
        {"side slip at the limit", {{"SideSlip1", "-5.0"}}, "sideslip-1", "passed", "passed"},
        {"side slip beyond it", {{"SideSlip1", "5.1"}}, "sideslip-1", "failed", "failed"},
        {"low absorption", {{"AbsorbR2", "39.9"}}, "absorption-2-right", "failed", "failed"},
        {"large difference", {{"AbsorbX1", "15.1"}}, "absorption-1-difference", "failed", "failed"},
    };
    for (const auto& c : cases) {
        DbRow row = passingCar();
        for (const auto& [column, value] : c.changed) {
            // A nullopt value makes the column hold nothing, which is different from leaving it
            // out of the change.
            row[column] = value;
        }
        const std::string html = inspectionReportHtml(inputsOf(row));
        EXPECT_EQ(verdictOf(itemOf(html, c.item)), c.verdict) << c.change;
        EXPECT_EQ(verdictOf(itemOf(html, "overall")), c.overall) << c.change;
    }
}

TEST_F(InspectionReport, TheLimitsTheLineDoesNotJudgeComeFromTheSettings) {
    // These limits come only from the settings. Side slip of 1.5 fails ±1.2. Absorption of 62
    // passes a minimum of 60 while 58 fails. A difference of 6.5 fails a maximum of 5 while 3.5
    // passes. The limit appears in the item as an HTML entity.
    readControlSettings(platform::IniFile::parse(
        "[report]\nsideslipmost=1.2\nabsorptionleast=60\nabsorptiondifferencemost=5\n"));
    const std::string html = inspectionReportHtml(inputsOf(passingCar()));
    const struct {
        const char* item;
        const char* limit;
        const char* verdict;
    } cases[] = {
        {"sideslip-1", "&plusmn;1.2", "failed"},
        {"absorption-1-left", "&ge; 60", "passed"},
        {"absorption-1-right", "&ge; 60", "failed"},
        {"absorption-1-difference", "&le; 5", "failed"},
        {"absorption-2-difference", "&le; 5", "passed"},
    };
    for (const auto& c : cases) {
        const std::string item = itemOf(html, c.item);
        EXPECT_NE(item.find(c.limit), std::string::npos) << item;
        EXPECT_EQ(verdictOf(item), c.verdict) << c.item;
    }
}

TEST_F(InspectionReport, WhatTheRowDoesNotHoldShowsAsADashAndIsNotTested) {
    const DbRow bare{{"RegisterNumber", "B-KX 4127"}, {"TestDateTime", std::nullopt}};
    // A row with only a plate and an empty test time, and no vehicle or model row.
    const std::string html = inspectionReportHtml({bare, std::nullopt, std::nullopt});
    for (const char* item : {"model", "owner", "axles", "tested", "inspection"}) {
        EXPECT_EQ(itemOf(html, item), std::string("data-item=\"") + item + "\">" + dash + "</td>")
            << item;
    }
    for (const char* item : {"sideslip-1", "absorption-1-left", "absorption-1-difference",
                             "brake-1", "vehicle-service", "vehicle-park", "overall"}) {
        EXPECT_EQ(verdictOf(itemOf(html, item)), "notTested") << item;
    }
    const std::string brake = itemOf(html, "brake-1");
    // A force the row lacks must show as the placeholder, never as 0.
    EXPECT_EQ(brake.find(">0<"), std::string::npos) << brake;
    EXPECT_NE(brake.find("<td class=\"n\">" + dash + "</td>"), std::string::npos) << brake;
    // The weight row keeps the axle number and writes the placeholder in each of its three value
    // cells.
    EXPECT_EQ(itemOf(html, "weight-1"), "data-item=\"weight-1\"><td>1</td><td class=\"n\">" + dash +
                                            "</td><td class=\"n\">" + dash +
                                            "</td><td class=\"n\">" + dash + "</td></tr>");
    // With no sample series stored, no curve is drawn.
    EXPECT_EQ(html.find("<svg"), std::string::npos);
}

// Six axles of 2000 kg make 12000 kg. Each axle brakes with 7000 and 6500 N, so the imbalance is
// 500 / 7000 = 7.1 %. All six axles add up to 6 × 13500 = 81000 N against 12000 × 9.8 = 117600 N,
// which is 68.9 %. A RepeatTimes of 4 shows as a re-inspection, and the axle count comes from the
// model row.
TEST_F(InspectionReport, ASixAxleTruckShowsEveryAxleWithItsCurve) {
    DbRow row{{"RegisterNumber", "TR-0012345"},
              {"TestDateTime", "2026-12-13 01:02:03"},
              {"RepeatTimes", "4"}};
    std::string curve;
    // 700 samples, from 0 to 6990 in steps of 10, drawn as each axle's curve.
    for (int i = 0; i < 700; ++i) {
        curve += std::to_string(i * 10) + " ";
    }
    for (int a = 1; a <= 6; ++a) {
        const std::string n = std::to_string(a);
        row["AxleWeight" + n] = "2000";
        row["BFLAx" + n] = "7000";
        row["BFRAx" + n] = "6500";
        row["BFLSerialAx" + n] = curve;
        row["BFRSerialAx" + n] = curve;
    }
    const std::string html = inspectionReportHtml(
        {row, DbRow{{"Model", "TRUCK6"}}, DbRow{{"Model", "TRUCK6"}, {"AxleNumber", "6"}}});
    EXPECT_EQ(itemOf(html, "axles"), "data-item=\"axles\">6</td>");
    EXPECT_NE(itemOf(html, "inspection").find("re-inspection"), std::string::npos);
    for (int a = 1; a <= 6; ++a) {
        const std::string brake = itemOf(html, "brake-" + std::to_string(a));
        EXPECT_NE(brake.find(">7000</td><td class=\"n\">6500</td><td class=\"n\">7.1</td>"),
                  std::string::npos)
            << brake;
        EXPECT_NE(brake.find("<svg"), std::string::npos) << a;
    }
    EXPECT_EQ(itemOf(html, "brake-7"), "");
    EXPECT_NE(itemOf(html, "weight-total").find(">12000<"), std::string::npos);
    // 81000 N against 12000 kg × 9.8.
    const std::string service = itemOf(html, "vehicle-service");
    EXPECT_NE(service.find(">81000</td><td class=\"n\">12000</td><td class=\"n\">68.9</td>"),
              std::string::npos)
        << service;
    EXPECT_EQ(verdictOf(service), "passed");
}

TEST_F(InspectionReport, TextsFromTheDatabaseAreEscaped) {
    DbRow row = passingCar();
    row["RegisterNumber"] = "A\"'<b>&1";
    const std::string html = inspectionReportHtml(
        {row, DbRow{{"Owner", "<script>x</script> & Co"}, {"Model", "M&M \"S\""}}, std::nullopt});
    // Quotes, the apostrophe, angle brackets and ampersands in database texts come out as
    // entities.
    EXPECT_EQ(itemOf(html, "plate"), "data-item=\"plate\">A&quot;&#39;&lt;b&gt;&amp;1</td>");
    EXPECT_EQ(itemOf(html, "owner"),
              "data-item=\"owner\">&lt;script&gt;x&lt;/script&gt; &amp; Co</td>");
    EXPECT_EQ(itemOf(html, "model"), "data-item=\"model\">M&amp;M &quot;S&quot;</td>");
    EXPECT_EQ(html.find("<b>"), std::string::npos);
    EXPECT_EQ(html.find("<script>"), std::string::npos);
}

TEST_F(InspectionReport, TheSealIsShownAndResultsThatNoLongerMatchItGetNoVerdict) {
    SealRecord seal;
    seal.line = 1;
    seal.sequence = 12;
    // The short form shows the first 8 characters of this 64-character seal.
    seal.seal = "3f2a9c01" + std::string(56, 'e');
    const std::string sealed = "data-item=\"seal\"><span class=\"sealshort\">3f2a9c01</span> No. "
                               "12, line 1<br><span class=\"sealhex\">" +
                               seal.seal + "</span></td>";
    const std::string verdict = "data-item=\"overall\">Overall verdict: <span "
                                "class=\"passed\">passed</span></p>";
    const struct {
        TestSealState state;
        std::string seal;
        std::string overall;
    } cases[] = {
        {{TestSealState::Kind::holding, seal, {}}, sealed, verdict},
        {{}, "data-item=\"seal\">not sealed</td>", verdict},
        {{TestSealState::Kind::changed, seal, {"workdata.BFLAx1"}},
         sealed,
         "data-item=\"overall\">The results were changed: they do not match the seal</p>"},
    };
    for (const auto& c : cases) {
        ReportInputs inputs = inputsOf(passingCar());
        inputs.seal = c.state;
        const std::string html = inspectionReportHtml(inputs);
        EXPECT_EQ(itemOf(html, "seal"), c.seal);
        EXPECT_EQ(itemOf(html, "overall"), c.overall);
    }
    // The fourth member of ReportInputs is the seal state.
    const std::string tampered =
        inspectionReportHtml({passingCar(), std::nullopt, std::nullopt, cases[2].state});
    EXPECT_NE(tampered.find("<p class=\"verdict tampered\" data-item=\"overall\">"),
              std::string::npos);
    EXPECT_EQ(tampered.find("Overall verdict"), std::string::npos);
    // Only the overall verdict is replaced; each item keeps its own verdict.
    EXPECT_NE(itemOf(tampered, "brake-1").find("class=\"passed\""), std::string::npos)
        << "the items stay";
}

TEST_F(InspectionReport, TheChineseSettingsComeOutAsUtf8) {
    // Loads the sample settings file. Its texts, and the owner converted from the settings' code
    // page, must reach the HTML as UTF-8.
    readControlSettings(platform::IniFile::load(INSPLINE_SOURCE_DIR "/samples/control-zh.ini"));
    DbRow row = passingCar();
    // A weak rear service brake fails the service brake and the overall verdict while the park
    // brake passes.
    row["BFLAx2"] = "1000";
    row["BFRAx2"] = "1000";
    // The owner as db/ reads it: in the code page of the [login] character set, GB2312.
    const std::string html = inspectionReportHtml(
        {row, DbRow{{"Owner", "\xCD\xF5"}, {"Model", "SEDAN"}}, DbRow{{"AxleNumber", "2"}}});
    EXPECT_NE(html.find("<h1>机动车安全检验报告</h1>"), std::string::npos);
    EXPECT_EQ(itemOf(html, "owner"), "data-item=\"owner\">王</td>");
    EXPECT_NE(itemOf(html, "inspection").find("初检"), std::string::npos);
    EXPECT_NE(itemOf(html, "vehicle-service").find("不合格"), std::string::npos);
    EXPECT_NE(itemOf(html, "vehicle-park").find(">合格<"), std::string::npos);
    EXPECT_NE(itemOf(html, "overall").find("检验结论: <span class=\"failed\">不合格</span>"),
              std::string::npos);

    SealRecord seal;
    seal.line = 2;
    seal.sequence = 7;
    seal.seal = std::string(64, 'a');
    const std::string changed = inspectionReportHtml(
        {row, std::nullopt, std::nullopt, {TestSealState::Kind::changed, seal, {"sealbook"}}});
    EXPECT_NE(itemOf(changed, "seal").find("封签号 7，2 号线"), std::string::npos);
    EXPECT_NE(itemOf(changed, "overall").find("检验结果已被更改，与封签不符"), std::string::npos);
    EXPECT_NE(itemOf(html, "seal").find("未封签"), std::string::npos);
}

} // namespace

} // namespace inspline
