#include "booking/book_form.h"

TbookForm* bookForm = nullptr;

// Captions are those the operator reads without control.ini; every paint replaces them.
TbookForm::TbookForm() : Form("bookForm", "TbookForm") {
    setCaption("log in");
    setBounds({200, 150, 800, 600});
    setClientSize(792, 566);

    Label1.setBounds({24, 28, 0, 0});
    Label1.setCaption("PlateNumber");
    Edit1.setBounds({160, 24, 200, 24});
    Label2.setBounds({400, 28, 0, 0});
    Label2.setCaption("Owner");
    Chezhu.setBounds({536, 24, 232, 24});
    Label5.setBounds({24, 68, 0, 0});
    Label5.setCaption("Model");
    VehiModel.setBounds({160, 64, 200, 24});
    Lab_regdate.setBounds({400, 68, 0, 0});
    Lab_regdate.setCaption("Register Date");
    RegistDate.setBounds({536, 64, 232, 24});

    modelinfo.setBounds({24, 104, 744, 120});

    GroupBox1.setBounds({24, 236, 744, 240});
    GroupBox1.setCaption("item");
    GroupBox7.setBounds({16, 24, 320, 56});
    firstcheck.setBounds({12, 22, 140, 24});
    firstcheck.setCaption("first time");
    RadioButton8.setBounds({164, 22, 140, 24});
    RadioButton8.setCaption("reinspection");
    CheckBox20.setBounds({16, 200, 160, 24});
    CheckBox20.setCaption("suspension");

    GroupBox3.setBounds({24, 488, 320, 56});
    GroupBox3.hide();
    ComboBox3.setBounds({360, 500, 160, 24});
    ComboBox3.hide();

    btnStart.setBounds({648, 500, 120, 40});
    btnStart.setCaption("GO");
}
