V3
FKEYS on
NUMKEYS on
EVENT Intro
  BLANK 640 480
  PALETTE 000 FFF F80 00F 12AB56 0FFF
  RESOLUTION 320 256 0 0 remap
  WIPE fade speed 12
  FONT CGTimes.font 20 24
  ATTRIBUTES shadow bold edge underline jam bevel center antialias
  STYLE 2 3 4 0 0 1 0 2 1 1 0 2 0 5 0 2 3 2
  COLOR 1 2 3 0 0 0 0 4 0 5 6 7 8 9
  TABS 100 -1 200
  MARGINS on 20 600
  TEXTWIPE bob east easeout speed 2
  TEXT 20 40 "Hello !Name \"quoted\" [x] \t tab" pause 0.5
  TEXTWIPE link
  BOX 10 10 110 60 pause 1
  ELLIPSE 100 100 201 151
  LINE 0 0 50 50
  BRUSH 10 20 "Work:pic.iff" size 64 48 crop 0 0 32 32 pause -1
  MARK replace 0 2 1
  SELECT complement
  MARKSOUND play click.snd
  SELECTSOUND play select.snd
  BUTTON position 10 20 109 59 set count "count + 1" if "count>6&money>=1800" goto "Main" return next exit
  BUTTON position -5 0 100 50 goto Main
  SET name$ "a ~= 3 & b == 2 | ~c ** 2 // 3 % 4 && d ^ e"
  TEXTOUT 1
  GOTO Main
  IF "x ~< 2" RETURN
  EXECUTE "list >ram:out" wait
  SCRIPT "Work:other.scala"
  PAUSE 2.5
END
EVENT Main
  PICTURE "pic.iff"
  WIPE ccccut
  SOUND PLAY song.mod volume 40 loops 3 period 428 fadein
  SOUND STOP
  SOUND WAIT
  SOUND VOLUME 20
  TEXTWIPE nuclear speed 5
  TEXT 1 2 "x"
  TEXTWIPE crawl west
  TEXT 1 2 "y"
  TEXTWIPE dump
  MARK fill 3
  SELECT box 4
  BUTTON position 1 1 50 50 return
  PAUSE -1
  PAUSE END
  PAUSE Intro 3
  EXIT
END
EVENT Anim
  ANIM "intro.anim" 25 0
  PAUSE 0
END
