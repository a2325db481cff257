"""python -m longhand: the longhand-text command."""

from longhand.command import main

raise SystemExit(main())
