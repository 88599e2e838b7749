V3.0

EVENT Title
PICTURE "Showcase:title.iff"
WIPE fade speed 5
SOUND play "Showcase:theme.mod" volume 48 fadein
FONT topaz.font 8
TEXTWIPE fade speed 3
TEXT 48 104 "Kestro for Lumivesta"
TEXT 48 124 "A Scala show, converted"
PAUSE 4
END

EVENT Menu
BLANK 320 256
PALETTE 124 FFF F92 48C 000
WIPE cut speed 3
FONT topaz.font 8
TEXT 24 24 "Choose a page"
BOX 20 60 150 90
TEXT 30 72 "The animation"
BUTTON position 20 60 150 90 goto Spinner
BOX 170 60 300 90
TEXT 180 72 "The finale"
BUTTON position 170 60 300 90 goto Finale
PAUSE -1
END

EVENT Spinner
ANIM "Showcase:spinner.anim" 10 3
SOUND play "Showcase:ding.8svx" loops 2
PAUSE 3
GOTO Menu
END

EVENT Finale
PICTURE "Showcase:title.iff"
WIPE fade speed 5
SOUND stop
FONT topaz.font 8
TEXTWIPE fade speed 3
TEXT 48 114 "Thank you for watching"
PAUSE 3
END
