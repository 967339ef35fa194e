// Identifiers shared by the resource script and the window code.
#pragma once

#define IDI_CHIP 1
#define IDD_FORM1 100
// Control identifiers stay clear of IDOK and IDCANCEL, so that Enter and Escape in the
// window press no button.
#define IDC_BUTTON1 101
#define IDC_EDIT1 102
#define IDC_BUTTON2 103
#define IDC_PROGRESSBAR1 104
#define IDC_BITBTN1 105
// The status area below the progress bar: no tab stop, and clicks pass through to the window.
#define IDC_STATUS 106

// The chooser of the converters, when several with the description are attached.
#define IDD_CHOOSER 200
#define IDC_CHOOSER_QUESTION 201
#define IDC_CHOOSER_LIST 202
#define IDC_CHOOSER_ALL 203
