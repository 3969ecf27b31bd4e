package android.content;

import standin.Calls;

public abstract class Context {
    public String getPackageName() {
        Calls.record("Context.getPackageName");
        return "com.brenvik.lumenfield";
    }

    public Context getApplicationContext() {
        Calls.record("Context.getApplicationContext");
        return this;
    }

    public void startActivity(Intent intent) {
        Calls.record("Context.startActivity", intent);
    }
}
