// Identifiers of the program's resources, shared by the resource script and the code.
#pragma once

// Resource names (windres stores them upper-case).
#define IDD_MAIN "DLGMAIN"
#define IDD_ABOUT "DLGABOUT"
#define IDR_MENU "MENU"
#define IDR_ACCEL "ACCEL"
#define IDI_MAIN "ICON"

// Menu commands.
#define IDM_EXIT 40002
#define IDM_OPEN 40006
#define IDM_ABOUT 40007
#define IDM_UPDATE 40009

// Controls of the main window, slot by slot: number box, name box and the write, save and delete buttons.
#define IDC_SLOT1_NAME 1001
#define IDC_SLOT1_WRITE 1002
#define IDC_SLOT1_SAVE 1003
#define IDC_SLOT1_NUMBER 1005
#define IDC_SLOT1_DELETE 1025

#define IDC_SLOT2_NAME 1004
#define IDC_SLOT2_WRITE 1006
#define IDC_SLOT2_SAVE 1007
#define IDC_SLOT2_NUMBER 1008
#define IDC_SLOT2_DELETE 1026

#define IDC_SLOT3_NAME 1009
#define IDC_SLOT3_WRITE 1010
#define IDC_SLOT3_SAVE 1011
#define IDC_SLOT3_NUMBER 1012
#define IDC_SLOT3_DELETE 1027

#define IDC_SLOT4_NAME 1013
#define IDC_SLOT4_WRITE 1014
#define IDC_SLOT4_SAVE 1015
#define IDC_SLOT4_NUMBER 1016
#define IDC_SLOT4_DELETE 1028

#define IDC_SLOT5_NAME 1017
#define IDC_SLOT5_WRITE 1018
#define IDC_SLOT5_SAVE 1019
#define IDC_SLOT5_NUMBER 1020
#define IDC_SLOT5_DELETE 1029

#define IDC_SLOT6_NAME 1021
#define IDC_SLOT6_WRITE 1022
#define IDC_SLOT6_SAVE 1023
#define IDC_SLOT6_NUMBER 1024
#define IDC_SLOT6_DELETE 1030

// Headings, slot labels and the About box's texts are never addressed.
#define IDC_STATIC -1
