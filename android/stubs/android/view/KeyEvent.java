package android.view;

public class KeyEvent {
    public static final int ACTION_DOWN = 0;
    public static final int KEYCODE_BACK = 4;
    public static final int KEYCODE_DPAD_UP = 19;
    public static final int KEYCODE_DPAD_CENTER = 23;
    public static final int KEYCODE_ENTER = 66;
    public static final int KEYCODE_ESCAPE = 111;

    private final long downTime;
    private final long eventTime;
    private final int action;
    private final int code;
    private final int repeat;
    private final int metaState;
    private final int deviceId;
    private final int scanCode;
    private final int flags;
    private final int source;

    public KeyEvent(int action, int code) {
        this(0, 0, action, code, 0, 0, 0, 0, 0, 0);
    }

    public KeyEvent(long downTime, long eventTime, int action, int code, int repeat,
            int metaState, int deviceId, int scanCode, int flags, int source) {
        this.downTime = downTime;
        this.eventTime = eventTime;
        this.action = action;
        this.code = code;
        this.repeat = repeat;
        this.metaState = metaState;
        this.deviceId = deviceId;
        this.scanCode = scanCode;
        this.flags = flags;
        this.source = source;
    }

    public final long getDownTime() { return downTime; }
    public final long getEventTime() { return eventTime; }
    public final int getAction() { return action; }
    public final int getKeyCode() { return code; }
    public final int getRepeatCount() { return repeat; }
    public final int getMetaState() { return metaState; }
    public final int getDeviceId() { return deviceId; }
    public final int getScanCode() { return scanCode; }
    public final int getFlags() { return flags; }
    public final int getSource() { return source; }
}
