#!/usr/bin/env python3
"""Writes resources/ui/RadioMainViewController.ui: the phone main screen's interface file, the
receiver face designed at 390 x 844 points; the screen scales it to its window and lays the dial
strip out by the window's width. Run it after changing a position or a style."""
import os
import sys

from mainscreenform import AMBER, AMBER_DIM, INK, button, img, label, prop, w, write_form

out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "resources", "ui", "RadioMainViewController.ui")

monitor = (
    img("monitorBackgroundImage", (0, 0, 360, 270), "monitorImage", fit=False)
    + label("monitor_RadioCountryLabel", (20, 18, 320, 22), "", AMBER_DIM)
    + w("vellaro::MarqueeLabel", "monitor_RadioNameLabel", (24, 42, 312, 32), prop("text", "string", "..."))
    + button("moreStationButton", (230, 76, 110, 22), title="")
    # The digits are centred left of the monitor's middle by half the unit and its gap, so
    # that digits and unit stand centred as one block; the screen puts the unit after the
    # digits. 290 points hold the widest DAB+ text ("227.360") at 55 points.
    + w("vellaro::ZKMorphingLabel", "monitor_FrequencyValueLabel", (14, 88, 290, 90))
    + label("monitor_TypeRadioValueString", (300, 136, 60, 30), "MHz", AMBER, "Qt::AlignLeft|Qt::AlignVCenter")
    + w("vellaro::ActivityIndicator", "indicatorLoading", (26, 190, 18, 18))
    + label("monitor_StatusRadioLabel", (48, 184, 262, 30), "", AMBER)
    + img("infoDABImage", (312, 181, 36, 36), "infoDABImage", hidden=True)
    + img("monitor_SleepImage", (22, 228, 18, 18), "monitorIcon_Sleep")
    + label("monitor_SleepLabel", (44, 226, 120, 22), "SLEEP", AMBER_DIM, "Qt::AlignLeft|Qt::AlignVCenter")
    + img("monitor_AlarmImage", (196, 228, 18, 18), "monitorIcon_Alarm")
    + label("monitor_AlarmLabel", (218, 226, 122, 22), "ALARM", AMBER_DIM, "Qt::AlignLeft|Qt::AlignVCenter")
    + w("QWidget", "volumeSleepView", (22, 252, 316, 6), prop("visible", "bool", "false"),
        w("QProgressBar", "progressVolumeSleep", (0, 0, 316, 6),
          prop("value", "number", 100) + prop("textVisible", "bool", "false")
          + prop("styleSheet", "string", "QProgressBar { background: #3a2e18; border: none; border-radius: 3px; } QProgressBar::chunk { background: #ffb347; border-radius: 3px; }")))
)

dial_strip = (
    w("vellaro::CollectionView", "collectionview", (0, 0, 290, 80))
    + img("dialShadeImage", (0, 0, 290, 80), "dialWindowShade", fit=False)
    + w("QWidget", "lineTunerView", (144, 0, 2, 80), prop("styleSheet", "string", "background: #d0281c;"))
)

tune_view = (
    img("dialWindowImage", (0, 0, 350, 96), "dialWindowBackground", fit=False)
    + w("QWidget", "dialStripView", (30, 8, 290, 80), "", dial_strip)
)

body = ""
body += img("faceBackgroundImage", (0, 0, 390, 844), "radioBodyBackground", fit=False)
body += label("brandLabel", (0, 12, 390, 28), "V E L L A R O", "color: #e9d8b4;")
body += button("favoriteListButton", (344, 8, 36, 36), image="buttonActionImage_FavoriteList", inset=6)
body += w("QWidget", "monitorView", (15, 50, 360, 270), "", monitor)
body += img("bgTypeSegmentImage", (41, 334, 308, 44), "bg_typeSelected_FM")
body += button("fmTypeSegmentButton", (41, 334, 104, 44), title="FM")
body += button("amTypeSegmentButton", (145, 334, 100, 44), title="AM")
body += button("dabTypeSegmentButton", (245, 334, 104, 44), title="DAB+")
body += w("QWidget", "tuneView", (20, 392, 350, 96), "", tune_view)
body += button("backRadioButton", (40, 548, 60, 60), image="buttonActionImage_Back", inset=17)
# The band's scale lettering is a ring of values around the knob (its needle points at the
# tuned frequency); the knob is two thirds of the ring's size.
body += img("bgImage_RadioTypeCircleText", (105, 488, 180, 180), "bg_FM_Text_FM_MHz_2")
body += img("knobScaleImage", (135, 518, 120, 120), "tunerKnobScale")
body += img("lineTunerImage", (135, 518, 120, 120), "lineTunerImage")
body += button("nextRadioButton", (290, 548, 60, 60), image="buttonActionImage_Next", inset=17)
# background images of the next/back buttons sit behind them
body = body.replace('<widget class="vellaro::Button" name="backRadioButton">',
                    '<widget class="vellaro::Button" name="backRadioButton">'
                    + prop("backgroundImageName", "string", "bgButton_PlayPause"))
body = body.replace('<widget class="vellaro::Button" name="nextRadioButton">',
                    '<widget class="vellaro::Button" name="nextRadioButton">'
                    + prop("backgroundImageName", "string", "bgButton_PlayPause"))

# sleep, alarm, play, favourite
body += img("sleepButton_Image", (34, 692, 60, 60), "bgButton_Sleep_Off")
body += button("sleepButton", (34, 692, 60, 60), image="buttonActionImage_Sleep_Off", inset=17)
body += w("QWidget", "sleepPointView", (84, 694, 8, 8), prop("visible", "bool", "false") + prop("styleSheet", "string", "background: #d0281c; border-radius: 4px;"))
body += label("sleepUnderButton_Label", (24, 756, 80, 18), "SLEEP", INK)
body += img("alarmButton_Image", (114, 692, 60, 60), "bgButton_Alarm_Off")
body += button("alarmButton", (114, 692, 60, 60), image="buttonActionImage_Alarm_Off", inset=17)
body += w("QWidget", "alarmPointView", (164, 694, 8, 8), prop("visible", "bool", "false") + prop("styleSheet", "string", "background: #d0281c; border-radius: 4px;"))
body += label("alarmUnderButton_Label", (104, 756, 80, 18), "ALARM", INK)
body += img("bgImagePlayPauseButtonImage", (194, 684, 76, 76), "bgButton_PlayPause")
body += button("playPauseButton", (194, 684, 76, 76), image="buttonActionImage_PlayPause", inset=22)
body += img("favoriteButton_Image", (296, 692, 60, 60), "bgButton_PlayPause")
body += button("favoriteButton", (296, 692, 60, 60), image="buttonActionImage_Favorite", inset=17)
body += label("favoriteUnderButton_Label", (286, 756, 80, 18), "FAVORITE", INK)

# confirmation panels and the country-change overlay (shown by their features)
body += w("QWidget", "sleepStopBGView", (15, 50, 360, 270), prop("visible", "bool", "false") + prop("styleSheet", "string", "background: rgba(12, 9, 5, 220); border-radius: 16px;"))
body += w("QWidget", "alarmStopBGView", (15, 50, 360, 270), prop("visible", "bool", "false") + prop("styleSheet", "string", "background: rgba(12, 9, 5, 220); border-radius: 16px;"))
body += w("QWidget", "connectingToCountryView", (0, 0, 390, 844), prop("visible", "bool", "false") + prop("styleSheet", "string", "background: rgba(20, 12, 6, 235);"),
          img("connectingToCountryImage", (125, 300, 140, 140), "")
          + label("connectingToCountry_CountryNameLabel", (20, 460, 350, 40), "", "color: #f1e7cf;"))

write_form(out, "RadioMainViewController", 390, 844, body)
