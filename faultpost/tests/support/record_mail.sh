#!/bin/sh
# Stands in for the user's mail client: xdg-email runs $MAILER with the whole mailto URI, and
# this appends it, one line per mail, to the file named by $MAIL_RECORD.
printf '%s\n' "$1" >> "$MAIL_RECORD"
