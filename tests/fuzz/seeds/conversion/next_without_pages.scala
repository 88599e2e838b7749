V3
BUTTON position 10 20 109 59 next
